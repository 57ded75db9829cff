// The wave table and what it carries over from the wave before.
#include "playfield_fixture.h"
#include "state/game_rules.h"

namespace {

constexpr float kept = -1;  // the interval the previous wave left

struct WaveCase {
  int16_t wave;
  int16_t top;
  int16_t step;
  float interval;
  int16_t wave_after;
};

// Run with a step of 20 and an interval of 0.01 s left over from the wave before.
constexpr WaveCase wave_cases[] = {
    {1, 27, 1, 0.5f, 1},   {2, 34, 1, 0.5f, 2},   {3, 41, 1, 0.5f, 3},   {4, 48, 1, 0.5f, 4},
    {5, 55, 1, 0.5f, 5},   {6, 18, 1, 0.5f, 6},   {7, 18, 2, 0.5f, 7},   {8, 18, 3, 0.5f, 8},
    {9, 18, 4, 0.5f, 9},   {10, 18, 5, 0.5f, 10}, {11, 18, 6, 0.5f, 11}, {12, 21, 18, kept, 12},
    {13, 13, 0, 0.5f, 13}, {14, 20, 1, 0.5f, 14}, {15, 27, 2, 0.5f, 15}, {16, 34, 3, 0.5f, 16},
    {17, 41, 4, 0.5f, 17}, {18, 20, 1, kept, 18}, {19, 27, 1, kept, 19}, {20, 34, 1, kept, 20},
    {21, 41, 1, kept, 21}, {22, 48, 1, kept, 22}, {23, 55, 1, kept, 23}, {24, 62, 1, kept, 24},
    {25, 20, 7, 0.5f, 25}, {26, 20, 1, 0.5f, 1},
};

}  // namespace

TEST_F(PlayfieldTest, WaveTableGivesEveryRowItsValues) {
  for (const WaveCase& c : wave_cases) {
    SCOPED_TRACE(c.wave);
    f().wave = c.wave;
    f().march_step = 20;
    f().march_interval = 0.01f;
    f().formation_top = 0;
    apply_wave_table(game);
    EXPECT_EQ(f().formation_top, c.top);
    EXPECT_EQ(f().march_step, c.step);
    EXPECT_EQ(f().march_interval, c.interval == kept ? 0.01f : c.interval);
    EXPECT_EQ(f().wave, c.wave_after);
  }
}

TEST_F(PlayfieldTest, WaveNumbersOutsideTheTableChangeNothing) {
  for (int16_t wave : {int16_t(0), int16_t(27), int16_t(-3)}) {
    f().wave = wave;
    f().formation_top = 77;
    f().march_step = 9;
    f().march_interval = 0.3f;
    apply_wave_table(game);
    EXPECT_EQ(f().formation_top, 77);
    EXPECT_EQ(f().march_step, 9);
    EXPECT_EQ(f().march_interval, 0.3f);
    EXPECT_EQ(f().wave, wave);
  }
}

// Clears a wave the way the collision pass does: one add_score per invader shot.
static void clear_wave(Game& game) {
  for (int k = 36; k >= 1; --k) {
    game.field.invaders[k].state = 0;
    game.field.invaders_left = int16_t(game.field.invaders_left - 1);
    add_score(game, 5);
  }
}

TEST_F(PlayfieldTest, WaveTwelveStartsFastWithTheStepLeftByWaveEleven) {
  start_wave(11);
  EXPECT_EQ(f().march_step, 6);
  clear_wave(game);
  EXPECT_EQ(f().march_step, 12);  // +1 at 22 left, +1 at 4, +4 at the last one
  EXPECT_EQ(f().march_interval, 0.01f);
  f().wave = 12;
  setup_wave(game);
  EXPECT_EQ(f().march_step, 10);
  EXPECT_EQ(f().march_interval, 0.01f);
  EXPECT_EQ(f().formation_top, 21);
  // The first points of the wave restore the band's interval without a step change.
  add_score(game, 0);
  EXPECT_EQ(f().march_interval, 0.5f);
  EXPECT_EQ(f().march_step, 10);
}

TEST_F(PlayfieldTest, TheWaveAfterTwentyFiveIsAnnouncedAsWaveOne) {
  start_wave(25);
  clear_wave(game);
  EXPECT_EQ(f().march_interval, 0.0f);  // the last invader of wave 25 moves every other frame
  f().wave = 26;
  setup_wave(game);
  EXPECT_EQ(f().wave, 1);
  EXPECT_EQ(f().formation_top, 20);
  EXPECT_EQ(f().march_step, 1);
  EXPECT_EQ(f().invaders[1].y, 20);
  f().wave = 2;
  setup_wave(game);
  EXPECT_EQ(f().formation_top, 34);
}

TEST_F(PlayfieldTest, SetupWaveLaysOutAFreshFormationAndBunkers) {
  start_wave(1);
  f().march_direction = 1;
  // Damage a bunker and move the cannon; the next wave repairs and resets both.
  pc().set_pixel(85, 175, 0);
  f().cannon_x = 100;
  f().wave = 2;
  setup_wave(game);
  EXPECT_EQ(pixel(85, 175), sprite_colour(21));
  EXPECT_EQ(f().cannon_x, 221);
  EXPECT_EQ(f().cannon_drawn_x, 221);
  EXPECT_EQ(pixel(221, 185), sprite_colour(14));
  EXPECT_EQ(f().march_direction, 1);  // kept across waves
  EXPECT_EQ(f().invaders_left, 36);
  const int16_t column_x[6] = {35, 70, 105, 140, 175, 210};
  for (int k = 1; k <= 36; ++k) {
    const Entity& inv = f().invaders[k];
    const int r = (k - 1) / 6;
    EXPECT_EQ(inv.x, column_x[(k - 1) % 6]);
    EXPECT_EQ(inv.y, 34 + 20 * r);
    EXPECT_EQ(inv.drawn_x, inv.x);
    EXPECT_EQ(inv.drawn_y, inv.y);
    EXPECT_EQ(inv.state, 1);
    EXPECT_EQ(inv.frame_base, 2 * r * words);
    EXPECT_EQ(inv.frame, inv.frame_base);
  }
  // The formation is drawn by the first march call, not here.
  EXPECT_EQ(pixel(35, 34), 0);
}

TEST_F(PlayfieldTest, SetupPlayfieldDrawsTrackEndsAndStatusStrip) {
  setup_playfield(game);
  EXPECT_EQ(f().wave, 1);
  EXPECT_EQ(f().lives, rule::lives_at_start);
  EXPECT_EQ(f().cannon_x, 221);
  EXPECT_EQ(f().cannon_y, 185);
  EXPECT_EQ(f().cannon_min_x, 60);
  EXPECT_EQ(f().cannon_max_x, 239);
  EXPECT_EQ(pixel(40, 185), sprite_colour(12));
  EXPECT_EQ(pixel(59, 198), sprite_colour(12));
  EXPECT_EQ(pixel(259, 185), sprite_colour(13));
  EXPECT_EQ(pixel(1, 1), sprite_colour(30));    // score 00000
  EXPECT_EQ(pixel(280, 1), sprite_colour(14));  // two spare cannons
  EXPECT_EQ(pixel(260, 1), sprite_colour(14));
  EXPECT_EQ(pixel(240, 1), 0);
}
