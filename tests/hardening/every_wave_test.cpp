// Every row of the wave table played through the real frame steps with the shipped sprites:
// a sharpshooter picks the formation off from below (its shots start inside the cannon's
// reach) and keeps the cannon supplied with lives, so the run reaches the end of the table
// and wraps round. After every frame the playfield must hold together: the invader count
// matches the living records, the score never falls, and every invader lies on the screen,
// save the last one of a march, which a grown step may carry up to 3 pixels past a side.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gameplay/gameplay.h"
#include "shell/frame.h"
#include "state/game.h"
#include "tests/support/driven_routines.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int waves_to_play = 27;         // the 26 rows, then the first rows again
constexpr int last_invader_frames = 600;  // how long the last invader marches before it is shot
constexpr int frames_per_wave_limit = 20000;
constexpr int max_overshoot = 3;

struct WaveRecord {
  int wave_shown = 0;  // the wave field during play
  int frames = 0;
  int worst_overshoot = 0;
};

class EveryWave : public ::testing::Test {
 protected:
  EveryWave() : game(machine.pc) { start_playfield_on_shipped_files(machine, game); }

  // Whether, with invader k gone, the one left moves past a side at its next step, which
  // grows by the last invader's rise of 4.
  bool other_overshoots_next(int k) const {
    const Playfield& f = game.field;
    for (int j = 1; j <= 36; ++j) {
      const Entity& o = f.invaders[j];
      if (j == k || o.state == 0) continue;
      const int step = f.march_step, grown = f.march_step + 4;
      if (f.march_direction == 0)
        return o.x > game.screen_max_x - o.width + 1 - grown &&
               o.x <= game.screen_max_x - o.width - step;
      return o.x > step && o.x < grown;
    }
    return false;
  }

  // The shot a perfect player would have fired: at the lowest invader it can reach.
  void aim(int frames_with_one_left, int frames_with_two_left) {
    Playfield& f = game.field;
    if (f.shot_active == 1) return;
    bool low = false;  // near enough the cannon's row that waiting would let it land
    for (int k = 1; k <= 36; ++k) low |= f.invaders[k].state != 0 && f.invaders[k].y > 150;
    // Let the last one march (and clip) a while.
    if (f.invaders_left == 1 && frames_with_one_left < last_invader_frames && !low) return;
    const int reach_left = f.cannon_min_x + f.cannon_width / 2;
    const int reach_right = f.cannon_max_x + f.cannon_width / 2;
    // With two left, the second-last goes when the other stands where the last one's bigger
    // step carries it past the side: the case the clipping is for.
    const bool pick_the_moment = f.invaders_left == 2 && !low && frames_with_two_left < 3000;
    // The top row's two corners are kept for last, so the last two stand a formation apart.
    auto kept_for_last = [&](int k) { return (k == 1 || k == 6) && f.invaders_left > 2; };
    int target = 0;
    for (bool spare_corners : {true, false}) {
      for (int k = 1; k <= 36; ++k) {
        const Entity& inv = f.invaders[k];
        if (inv.state == 0 || inv.drawn_x != inv.x || inv.drawn_y != inv.y) continue;
        if (inv.x + inv.width < reach_left || inv.x > reach_right) continue;
        if (pick_the_moment && !other_overshoots_next(k)) continue;
        if (spare_corners && kept_for_last(k)) continue;
        if (target == 0 || inv.y > f.invaders[target].y) target = k;
      }
      if (target != 0) break;
    }
    if (target == 0) return;
    const Entity& inv = f.invaders[target];
    f.shot_active = 1;
    f.shot_x = f.shot_drawn_x = int16_t(std::clamp(inv.x + inv.width / 2, reach_left, reach_right));
    f.shot_y = f.shot_drawn_y = int16_t(inv.y + inv.height / 2);
  }

  // One frame in the frame loop's order, with the player's shot placed before the collisions.
  void frame(int frames_with_one_left, int frames_with_two_left) {
    Playfield& f = game.field;
    f.lives = 3;
    move_bombs_invaders_ship(game);
    aim(frames_with_one_left, frames_with_two_left);
    settle_hits_cannon_shot(game);
  }

  // The invariants of one frame; returns how far the last invader stands past a side.
  int check_frame(int32_t& last_score) {
    const Playfield& f = game.field;
    int living = 0, overshoot = 0;
    const int w = game.assets.sprite_width, h = game.assets.sprite_height;
    for (int k = 1; k <= 36; ++k) {
      const Entity& inv = f.invaders[k];
      if (inv.state == 0) continue;
      ++living;
      EXPECT_GE(inv.y, 0) << "invader " << k;
      EXPECT_LE(inv.y + h - 1, game.screen_max_y) << "invader " << k;
      overshoot = std::max({overshoot, -inv.drawn_x, inv.drawn_x + w - 1 - game.screen_max_x});
    }
    EXPECT_EQ(living, f.invaders_left);
    EXPECT_GE(f.invaders_left, 0);
    EXPECT_LE(f.invaders_left, 36);
    if (f.invaders_left > 1) {
      EXPECT_LE(overshoot, 0) << "an invader of a fuller formation left the screen";
    } else {
      EXPECT_LE(overshoot, max_overshoot) << "the last invader went too far past a side";
    }
    EXPECT_GE(f.score, last_score);
    last_score = f.score;
    return overshoot;
  }

  TestMachine machine;
  Game game;
};

}  // namespace

TEST_F(EveryWave, TheWholeTablePlaysThroughWithEverySpriteOnTheScreen) {
  Playfield& f = game.field;
  f.wave = 1;
  int32_t last_score = f.score;
  std::vector<WaveRecord> played;
  for (int n = 1; n <= waves_to_play; ++n) {
    setup_wave(game);
    WaveRecord record;
    record.wave_shown = f.wave;
    int frames_with_one_left = 0, frames_with_two_left = 0;
    while (f.invaders_left != 0 && record.frames < frames_per_wave_limit) {
      frame(frames_with_one_left, frames_with_two_left);
      ++record.frames;
      if (f.invaders_left == 1) ++frames_with_one_left;
      if (f.invaders_left == 2) ++frames_with_two_left;
      record.worst_overshoot = std::max(record.worst_overshoot, check_frame(last_score));
      if (::testing::Test::HasFailure()) FAIL() << "wave " << n << " frame " << record.frames;
    }
    ASSERT_EQ(f.invaders_left, 0) << "wave " << n << " was not cleared in " << frames_per_wave_limit
                                  << " frames";
    played.push_back(record);
    f.wave = int16_t(f.wave + 1);
  }

  // The table's 26 rows show waves 1 to 25 and then 1 again; the wave after that is 2.
  std::vector<int> shown, want;
  for (const WaveRecord& r : played) shown.push_back(r.wave_shown);
  for (int w = 1; w <= 25; ++w) want.push_back(w);
  want.push_back(1);
  want.push_back(2);
  EXPECT_EQ(shown, want);
  // Some wave must have carried the last invader past a side, or the clip was never tried.
  EXPECT_TRUE(std::any_of(played.begin(), played.end(),
                          [](const WaveRecord& r) { return r.worst_overshoot > 0; }));
  int frames = 0;
  for (const WaveRecord& r : played) frames += r.frames;
  std::printf("%zu waves, %d frames, worst overshoot %d px\n", played.size(), frames,
              std::max_element(played.begin(), played.end(), [](auto& a, auto& b) {
                return a.worst_overshoot < b.worst_overshoot;
              })->worst_overshoot);
}
