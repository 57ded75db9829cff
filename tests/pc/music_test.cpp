// play_music and sound_tone on a virtual PC: what they queue and how long they wait.
#include "pc/music.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "seam/errors.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

constexpr double tick = Speaker::tick_s;

struct MusicTest : ::testing::Test {
  TestMachine m;
  Pc& pc = m.pc;
  Speaker& speaker = pc.speaker();
  double start_s = 0;
  void SetUp() override {
    idle_s(pc, 1.0);  // away from time 0, so a wrong wait shows
    start_s = pc.now_s();
  }
  double waited_ticks() { return (pc.now_s() - start_s) / tick; }
};

TEST_F(MusicTest, ForegroundToneWaitsForTheOneBefore) {
  sound_tone(pc, 60, 0.1f);
  EXPECT_NEAR(waited_ticks(), 0, 1e-6);  // the first tone sounds while the game goes on
  EXPECT_EQ(speaker.pending(pc.now_s()), 1);
  sound_tone(pc, 60, 0.1f);
  EXPECT_NEAR(waited_ticks(), 3, 1e-6);  // 0.1 is 2 units, 3 ticks
  EXPECT_EQ(speaker.pending(pc.now_s()), 1);
  EXPECT_NEAR(speaker.queue_end_s(pc.now_s()), start_s + 6 * tick, 1e-9);
}

TEST_F(MusicTest, BackgroundMusicAndTonesDoNotWait) {
  play_music(pc, "MB O0 L64 A B C");
  EXPECT_TRUE(pc.music().background);
  sound_tone(pc, 1160, 0.1f);
  EXPECT_NEAR(waited_ticks(), 0, 1e-6);
  EXPECT_EQ(speaker.pending(pc.now_s()), 7);
  EXPECT_NEAR(speaker.queue_end_s(pc.now_s()), start_s + (3 * 16 + 3) * tick, 1e-9);
  // The tone is last: it starts after the music's 48 ticks and lasts 3.
  advance_to(pc, start_s + 48.5 * tick);
  EXPECT_EQ(speaker.pending(pc.now_s()), 1);
  EXPECT_NEAR(speaker.playing_end_s(pc.now_s()), start_s + 51 * tick, 1e-9);
}

TEST_F(MusicTest, ForegroundMusicReturnsWhenItsLastNoteHasSounded) {
  play_music(pc, "O1L20G");
  EXPECT_NEAR(waited_ticks(), 59, 1e-6);
  EXPECT_EQ(speaker.pending(pc.now_s()), 0);
}

TEST_F(MusicTest, AFullQueueWaitsForRoomNoteByNote) {
  // 25 notes of a tone and a rest each: 50 entries, 12 more than the queue holds, so the
  // call returns when the twelfth has finished: six notes of 16 ticks.
  play_music(pc, "MB O0 L64 CCCCC CCCCC CCCCC CCCCC CCCCC");
  EXPECT_NEAR(waited_ticks(), 6 * 16, 1e-6);
  EXPECT_EQ(speaker.pending(pc.now_s()), Speaker::capacity);
  sound_tone(pc, 100, 1);  // background, yet the queue is still full: one more entry's wait
  EXPECT_NEAR(waited_ticks(), 6 * 16 + 15, 1e-6);
}

// A string's play stands in its record alone: a second machine that runs, at every wait, a
// byte copy of the first one's record queues the same entries at the same times.
TEST(MusicPlay, ACopyTakenAtAnyWaitGoesOnWhereTheStringStood) {
  static_assert(std::is_trivially_copyable_v<MusicPlay>);
  constexpr std::string_view text = "MB O0 L64 CDEFGABCDEFG ML CDEFGAB MS >CDEFGAB T200 L8 CEG";
  TestMachine a, b;
  MusicPlay play;
  int waits = 0;
  for (;;) {
    MusicPlay copy;
    std::memcpy(&copy, &play, sizeof copy);
    const Step sa = step(a.pc, text, play);
    const Step sb = step(b.pc, text, copy);
    ASSERT_EQ(sa.done(), sb.done());
    if (sa.done()) break;
    ASSERT_EQ(sa.until_s(), sb.until_s());
    advance_to(a.pc, sa.until_s());
    advance_to(b.pc, sb.until_s());
    ++waits;
  }
  EXPECT_GT(waits, 5);  // the queue filled, so the string was left and taken up again
  std::vector<Speaker::Scheduled> ea(64), eb(64);
  ea.resize(a.pc.speaker().entries_since(0, ea));
  eb.resize(b.pc.speaker().entries_since(0, eb));
  ASSERT_EQ(ea.size(), 2u * 12 + 7 + 2u * 7 + 2u * 3);  // a tone and a rest, legato a tone
  ASSERT_EQ(ea.size(), eb.size());
  for (size_t i = 0; i < ea.size(); ++i) {
    EXPECT_EQ(ea[i].entry.frequency_hz, eb[i].entry.frequency_hz) << i;
    EXPECT_EQ(ea[i].entry.ticks, eb[i].entry.ticks) << i;
    EXPECT_EQ(ea[i].start_s, eb[i].start_s) << i;
  }
}

TEST_F(MusicTest, ToneLengthsRestsAndSilence) {
  play_music(pc, "MB");
  sound_tone(pc, 0, 1.0f);        // a rest of 22 units
  sound_tone(pc, 100, 0.01f);     // 0 units: nothing
  sound_tone(pc, 200, 65535.0f);  // capped at 65,535 ticks
  EXPECT_EQ(speaker.pending(pc.now_s()), 2);
  EXPECT_NEAR(speaker.playing_end_s(pc.now_s()), start_s + 33 * tick, 1e-9);
  EXPECT_NEAR(speaker.queue_end_s(pc.now_s()), start_s + (33 + 65535) * tick, 1e-6);
  sound_tone(pc, 200, 0);  // silence at once, queue emptied
  EXPECT_EQ(speaker.pending(pc.now_s()), 0);
  EXPECT_NEAR(waited_ticks(), 0, 1e-6);
}

TEST_F(MusicTest, OutOfRangeTonesAreIllegal) {
  struct Case {
    int16_t hz;
    float duration;
  };
  for (const Case c :
       {Case{-1, 1}, Case{1, 1}, Case{36, 1}, Case{100, -0.5f}, Case{100, 65536.0f}}) {
    try {
      sound_tone(pc, c.hz, c.duration);
      ADD_FAILURE() << c.hz << " Hz for " << c.duration << " was accepted";
    } catch (const ProgramError& e) {
      EXPECT_STREQ(e.what(), illegal_function_call);
    }
  }
  sound_tone(pc, 37, 1);
  sound_tone(pc, 32767, 1);
}

TEST_F(MusicTest, IllegalMusicEndsTheProgram) {
  EXPECT_THROW(play_music(pc, "O7"), ProgramError);
  EXPECT_THROW(play_music(pc, "L65"), ProgramError);
  EXPECT_THROW(play_music(pc, "B#"), ProgramError);
}

}  // namespace
