// A wave's record is the whole of where its play stands: copied as bytes at any step into
// another machine that has come the same way, it plays on there exactly as on its own.
#include "shell/wave_play.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "state/game.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

// What a save would do to the record: its bytes, read back into a fresh one.
WavePlay through_bytes(const WavePlay& wave) {
  static_assert(std::is_trivially_copyable_v<WavePlay>);
  std::array<std::byte, sizeof(WavePlay)> bytes{};
  std::memcpy(bytes.data(), &wave, sizeof wave);
  WavePlay copy;
  std::memcpy(&copy, bytes.data(), sizeof copy);
  return copy;
}

// One machine playing waves, stepped by hand: one step, then its wait.
struct Player {
  Player() { start_playfield_on_shipped_files(machine, game); }

  // The keys of step i: after the first caption, the cannon walks right and left, and fires
  // now and then.
  void keys(int i) {
    if (i < 400) return;
    if (i % 11 == 0) machine.press(scan::space, ' ');
    if (i % 300 == 0) machine.pc.keyboard_event(KeyEvent{scan::ctrl, false, i % 600 == 0});
    if (i % 300 == 150) machine.pc.keyboard_event(KeyEvent{scan::alt, false, i % 600 == 150});
  }

  void step_once() {
    game.field.lives = 3;  // no game over, which leaves play
    const Step s = step(game, wave);
    if (s.done())
      wave = WavePlay{};  // the next wave
    else
      advance_to(machine.pc, s.until_s());
  }

  std::vector<Speaker::Scheduled> sounds() {
    std::vector<Speaker::Scheduled> entries(4096);
    entries.resize(machine.pc.speaker().entries_since(0, entries));
    return entries;
  }

  TestMachine machine;
  Game game{machine.pc};
  WavePlay wave;
};

void expect_same(Player& a, Player& b, int i) {
  ASSERT_EQ(a.machine.pc.now_s(), b.machine.pc.now_s()) << "step " << i;
  ASSERT_TRUE(a.machine.pc.display().pixels() == b.machine.pc.display().pixels()) << "step " << i;
  ASSERT_EQ(a.game.field.score, b.game.field.score) << "step " << i;
  ASSERT_EQ(a.game.field.cannon_x, b.game.field.cannon_x) << "step " << i;
  ASSERT_EQ(a.machine.pc.random_state(), b.machine.pc.random_state()) << "step " << i;
  const auto sa = a.sounds(), sb = b.sounds();
  ASSERT_EQ(sa.size(), sb.size()) << "step " << i;
  for (size_t k = 0; k < sa.size(); ++k) {
    ASSERT_EQ(sa[k].start_s, sb[k].start_s) << "step " << i;
    ASSERT_EQ(sa[k].entry.frequency_hz, sb[k].entry.frequency_hz) << "step " << i;
    ASSERT_EQ(sa[k].entry.ticks, sb[k].entry.ticks) << "step " << i;
  }
}

TEST(WavePlay, ARecordCopiedAsBytesPlaysOnAsTheOriginal) {
  // `own` keeps its record; `source` too, and hands a copy of it to `copied` at every step,
  // so that `copied` never runs a record of its own.
  Player own, source, copied;
  int in_get_ready = 0, mid_explosion = 0, mid_sound = 0, after_retrace = 0;
  for (int i = 0; i < 6000; ++i) {
    for (Player* p : {&own, &source, &copied}) p->keys(i);
    copied.wave = through_bytes(source.wave);
    const WavePlay& w = source.wave;
    in_get_ready += w.at == WavePlay::At::get_ready;
    mid_explosion += w.frame.hits.at == FrameHits::At::cannon &&
                     w.frame.hits.cannon.at == CannonUpdate::At::after_retrace;
    mid_sound += w.frame.moves.march.at == MarchFormation::At::beat ||
                 w.frame.hits.cannon.at == CannonUpdate::At::destroyed_sound;
    after_retrace += w.frame.moves.march.at == MarchFormation::At::after_retrace;
    for (Player* p : {&own, &source, &copied}) p->step_once();
    expect_same(own, source, i);
    expect_same(own, copied, i);
  }
  // Copies were taken in the middle of the caption, the march, the explosion and a sound.
  EXPECT_GT(in_get_ready, 0);
  EXPECT_GT(after_retrace, 0);
  EXPECT_GT(mid_explosion, 0);
  EXPECT_GT(mid_sound, 0);
  EXPECT_GT(own.game.field.score, 0);
}

}  // namespace
