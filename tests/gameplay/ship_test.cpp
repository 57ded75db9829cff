// The mystery ship's passes, frame by frame on a virtual PC (one update_ship per refresh).
#include <gtest/gtest.h>

#include <vector>

#include "playfield_fixture.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"

namespace {

class ShipTest : public PlayfieldTest {
 protected:
  struct Frame {
    double t_s;  // since the pass started
    int16_t x, frame, bonus, active;
    int drawn;  // the sprite on the screen at the ship's last drawn place
  };

  // Runs frames of play until the pass ends (ship_active back to 0), or at most `limit`.
  std::vector<Frame> run_pass(int limit = 2000) {
    std::vector<Frame> frames;
    const double start_s = pc().now_s();
    f().ship_active = 1;
    while (static_cast<int>(frames.size()) < limit) {
      update_ship(game);
      frames.push_back({pc().now_s() - start_s, f().ship_x, f().ship_frame, f().ship_bonus,
                        f().ship_active, pixel(f().ship_prev_x + 10, 5) - 100});
      next_refresh(pc());
      if (f().ship_active == 0) break;
    }
    return frames;
  }

  // When the bonus was first set, and when it was cleared again.
  static std::pair<double, double> bonus_window(const std::vector<Frame>& frames) {
    double on = -1, off = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
      if (on < 0 && frames[i].bonus == 1 && (i == 0 || frames[i - 1].bonus == 0))
        on = frames[i].t_s;
      if (on >= 0 && off < 0 && frames[i].bonus == 0) off = frames[i].t_s;
    }
    return {on, off};
  }

  int tune_starts_since(double from_s) {
    std::vector<Speaker::Scheduled> entries(4096);
    entries.resize(pc().speaker().entries_since(from_s, entries));
    int starts = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      // The tune's first note, C of octave 0, 25 ticks.
      if (entries[i].entry.frequency_hz == 65 && entries[i].entry.ticks == 25 &&
          (i + 2 >= entries.size() || entries[i + 2].entry.frequency_hz == 73))
        ++starts;
    }
    return starts;
  }
};

TEST_F(ShipTest, AnUntouchedPassCrossesTheStripInAbout13Seconds) {
  const double start_s = pc().now_s();
  const auto frames = run_pass();
  // The move comes when ship_substep becomes 2; from its start value 0 that is the second
  // frame, so the first pass is one frame shorter than the later ones.
  ASSERT_EQ(frames.size(), 896u);
  EXPECT_EQ(frames.front().x, 300);
  EXPECT_EQ(frames.front().drawn, 24);  // frame 0, no bonus
  EXPECT_EQ(frames.front().bonus, 0);
  // One pixel every third frame.
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].x, 300 - static_cast<int>((i + 2) / 3)) << i;
  }
  EXPECT_EQ(f().ship_prev_x, 2);  // drawn at 2 in the last frame, already out of reach
  EXPECT_NEAR(frames.back().t_s, 896 / Pc::refresh_hz, 0.02);

  // Up through the frames every 1.1 s, the bonus on frame 5 until the first step down.
  const auto [on, off] = bonus_window(frames);
  EXPECT_NEAR(on, 5.5, 0.25);
  EXPECT_NEAR(off - on, 1.1, 0.1);
  double back_to_0 = -1;
  for (const Frame& fr : frames)
    if (back_to_0 < 0 && fr.t_s > off && fr.frame == 0) back_to_0 = fr.t_s;
  EXPECT_NEAR(back_to_0, 11.0, 0.5);
  // Each frame shows the animation frame as it stood before that frame's step.
  for (size_t i = 1; i < frames.size(); ++i)
    ASSERT_EQ(frames[i].drawn, 24 + frames[i - 1].frame) << i;

  // The tune at the start and about every 3 s: at 0, 3, 6, 9 and 12 s.
  EXPECT_EQ(tune_starts_since(start_s), 5);

  update_ship(game);
  const auto next = run_pass();
  ASSERT_EQ(next.size(), 897u);
  for (size_t i = 0; i < next.size(); ++i)
    ASSERT_EQ(next[i].x, 300 - static_cast<int>((i + 1) / 3)) << i;
}

TEST_F(ShipTest, TheFrameAfterThePassRestoresTheStrip) {
  f().score = 12345;
  f().lives = 3;
  f().cannon_frame = 14 * words;
  add_score(game, 0);
  run_pass();
  EXPECT_EQ(pixel(51, 5), 0);  // still hidden: the pass ends in this frame
  update_ship(game);
  EXPECT_EQ(f().ship_shown, 0);
  EXPECT_EQ(f().ship_x, 300);
  // Digits 1 2 3 4 5 and two spare cannons, at 280 and 260.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pixel(1 + 20 * i + 10, 5), 100 + 31 + i) << i;
  EXPECT_EQ(pixel(290, 5), 114);
  EXPECT_EQ(pixel(270, 5), 114);
  EXPECT_EQ(pixel(250, 5), 0);
  // Nothing more happens until the next pass.
  update_ship(game);
  EXPECT_EQ(f().ship_shown, 0);
}

TEST_F(ShipTest, TheStripIsClearedWhileTheShipCrosses) {
  f().score = 12345;
  add_score(game, 0);
  run_pass(1);
  for (int x = 1; x < 280; x += 20) EXPECT_EQ(pixel(x + 10, 5), 0) << x;  // the ship is at 300
}

TEST_F(ShipTest, AShipShotOnFrameFiveStartsTheNextPassOnFrameFiveWithTheBonus) {
  // A pass up to the bonus, and the shot there.
  f().ship_active = 1;
  while (f().ship_bonus == 0) {
    update_ship(game);
    next_refresh(pc());
  }
  ASSERT_EQ(f().ship_frame, 5);
  f().ship_active = 0;  // the collision pass's hit
  update_ship(game);    // the end of the pass
  EXPECT_EQ(f().ship_frame, 5);
  EXPECT_EQ(f().ship_bonus, 1);

  const auto frames = run_pass();
  EXPECT_EQ(frames.front().drawn, 29);
  EXPECT_EQ(frames.front().bonus, 1);
  // It counts down from there: the bonus lasts until the first step down.
  const auto [on, off] = bonus_window(frames);
  EXPECT_EQ(on, 0);
  EXPECT_NEAR(off, 1.1, 0.1);
  EXPECT_EQ(frames[frames.size() / 2].bonus, 0);
}

TEST_F(ShipTest, APassEndingWhileCountingDownCountsUpNextTime) {
  f().ship_frame = 3;
  f().ship_counting_down = 1;
  run_pass(10);
  f().ship_active = 0;
  update_ship(game);
  EXPECT_EQ(f().ship_counting_down, 0);
  const int16_t kept = f().ship_frame;
  const auto next = run_pass(120);  // past 1.1 s
  EXPECT_EQ(next.front().frame, kept);
  EXPECT_EQ(next.back().frame, kept + 1);
}

}  // namespace
