// The eight sound effects, as the entries they put on the speaker's timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/gameplay.h"
#include "pc/music.h"
#include "services/delay.h"
#include "state/game.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

struct EffectsTest : ::testing::Test {
  TestMachine m;
  Game game{m.pc};
  Speaker& speaker = m.pc.speaker();

  // "hz:ticks" for tones and "r<ticks>" for rests, from `from_s` on.
  std::string played_since(double from_s) {
    std::vector<Speaker::Scheduled> entries(512);
    entries.resize(speaker.entries_since(from_s, entries));
    std::string s;
    for (const auto& e : entries) {
      if (!s.empty()) s += ' ';
      s += e.entry.is_tone
               ? std::to_string(e.entry.frequency_hz) + ":" + std::to_string(e.entry.ticks)
               : "r" + std::to_string(e.entry.ticks);
    }
    return s;
  }
};

TEST_F(EffectsTest, EachEffectPlaysItsTonesOrTune) {
  delay_ms(m.pc, 500);  // the calibration every run makes first
  struct Case {
    int16_t n;
    const char* played;
  };
  const Case cases[] = {
      {1, "60:3"},
      {2, "160:52 150:49 140:46 130:43 120:39 110:36 100:33 90:30 80:27 70:22 60:19"},
      {3, "1160:3"},
      {4, "110:15 r1 123:15 r1 65:15 r1 123:15 r1 65:15 r1 110:15 r1"},
      {5,
       "200:3 192:3 184:3 176:3 168:3 160:3 152:3 144:3 136:3 128:3 120:3 112:3 104:3 96:3 "
       "88:3 80:3 72:3 64:3"},
      {6, "196:52 r7 196:52 r7 196:52 r7"},
      {7, "262:33 r4 294:33 r4 330:33 r4 349:33 r4"},
      {8, "65:25 r3 73:25 r3 82:25 r3 87:25 r3 98:25 r3 87:25 r3 82:25 r3 73:25 r3"},
      {0, ""},
      {9, ""},
  };
  for (const Case& c : cases) {
    idle_s(m.pc, 10);  // everything before has finished
    const double from_s = m.pc.now_s();
    play_effect(game, c.n);
    EXPECT_EQ(played_since(from_s), c.played) << "effect " << c.n;
  }
}

TEST_F(EffectsTest, TonesWaitForEachOtherUntilTheFirstTune) {
  delay_ms(m.pc, 500);
  const double start_s = m.pc.now_s();
  play_effect(game, 2);  // foreground: each tone waits for the one before, the last does not
  const double first_ten_s = (52 + 49 + 46 + 43 + 39 + 36 + 33 + 30 + 27 + 22) * Speaker::tick_s;
  EXPECT_NEAR(m.pc.now_s() - start_s, first_ten_s, 1e-6);

  play_effect(game, 4);  // "MB": from here on nothing waits
  const double after_tune_s = m.pc.now_s();
  play_effect(game, 1);
  play_effect(game, 2);
  EXPECT_EQ(m.pc.now_s(), after_tune_s);
  EXPECT_TRUE(m.pc.music().background);
}

TEST_F(EffectsTest, TheLandingSeriesPausesBeforeEachTone) {
  delay_ms(m.pc, 500);
  idle_s(m.pc, 1);
  const double start_s = m.pc.now_s();
  play_effect(game, 5);
  std::vector<Speaker::Scheduled> entries(64);
  entries.resize(speaker.entries_since(start_s, entries));
  ASSERT_EQ(entries.size(), 18u);
  // Foreground: 10 ms, then a 3-tick tone that the next pause overlaps.
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_NEAR(entries[i].start_s - start_s, 0.010 * double(i + 1), 1e-3) << i;
  }
}

TEST_F(EffectsTest, TwoEffectsInOneFrameAreBothHeardInTurn) {
  play_music(m.pc, "MB");
  const double from_s = m.pc.now_s();
  play_effect(game, 4);
  play_effect(game, 1);
  EXPECT_EQ(played_since(from_s), "110:15 r1 123:15 r1 65:15 r1 123:15 r1 65:15 r1 110:15 r1 60:3");
}

}  // namespace
