// Points for each row and the status strip: five digits and the spare cannons.
#include "playfield_fixture.h"
#include "state/game_rules.h"
#include "tests/support/driven_routines.h"

namespace {

// Checks scoring and the status strip by changing the playfield's state, running the game's own
// routine and reading results from fields or screen pixels. Each sprite is one solid colour, so a
// single pixel inside a cell tells which sprite was drawn there. Calling add_score with 0 points
// refreshes the strip and the march speed without changing the score.
class ScoreTest : public PlayfieldTest {
 protected:
  ScoreTest() { start_wave(1); }
  // Digit d is drawn with sprite 30 + d, so a pixel of colour 134 reads as 4; a blank cell gives
  // -130, which matches no digit.
  int digit_shown(int place) {  // place 0 = the ten-thousands digit at x 1
    return pixel(1 + 20 * place + 10, 7) - sprite_colour(30);
  }
  bool icon_at(int x) { return pixel(x + 10, 7) == sprite_colour(14); }
};

}  // namespace

TEST_F(ScoreTest, EachRowScoresFiveTimesItsDistanceBelowTheBottomRow) {
  const int32_t rows_above_bottom_plus_one[6] = {6, 5, 4, 3, 2, 1};
  for (int k = 1; k <= 36; ++k) {
    SCOPED_TRACE(k);
    const Entity& inv = f().invaders[k];
    f().shot_active = 1;
    f().shot_x = inv.x;
    f().shot_y = inv.y;
    const int32_t before = f().score;
    resolve_collisions(game);
    // Invaders are numbered from the top row, six to a row: k = 1 to 6 earn six times
    // points_per_row, k = 31 to 36 just one.
    EXPECT_EQ(f().score - before, rule::points_per_row * rows_above_bottom_plus_one[(k - 1) / 6]);
    EXPECT_EQ(inv.state, 0);
    EXPECT_EQ(f().invaders_left, 36 - k);
  }
}

TEST_F(ScoreTest, ShowsOnlyTheFiveLowestDigits) {
  struct Case {
    int32_t score;
    int digits[5];
  };
  const Case cases[] = {
      {123456, {2, 3, 4, 5, 6}}, {0, {0, 0, 0, 0, 0}},    {99999, {9, 9, 9, 9, 9}},
      {100005, {0, 0, 0, 0, 5}}, {4070, {0, 4, 0, 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    f().score = c.score;
    add_score(game, 0);
    for (int place = 0; place < 5; ++place) EXPECT_EQ(digit_shown(place), c.digits[place]);
  }
}

TEST_F(ScoreTest, SpareCannonsFromTheRightUpToNine) {
  // 12 lives means 11 spares, capped at 9, so the tenth place at x 100 must stay empty. The final
  // 0 also proves that icons already drawn are erased.
  for (int16_t lives : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{10}, int16_t{12}, int16_t{0}}) {
    SCOPED_TRACE(lives);
    f().lives = lives;
    add_score(game, 0);
    const int spares = lives > 1 ? (lives - 1 > 9 ? 9 : lives - 1) : 0;
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(icon_at(280 - 20 * (i - 1)), i <= spares) << i;
  }
}

TEST_F(ScoreTest, WhileTheShipCrossesPointsCountButTheStripWaits) {
  f().score = 40;
  add_score(game, 0);
  f().ship_active = 1;
  f().lives = 5;
  add_score(game, 25);
  EXPECT_EQ(f().score, 65);
  EXPECT_EQ(digit_shown(3), 4);
  // Five lives would put the third spare at 240, so a blank there shows the strip was not redrawn.
  EXPECT_FALSE(icon_at(240));
  f().ship_active = 0;
  add_score(game, 0);
  EXPECT_EQ(digit_shown(3), 6);
  EXPECT_EQ(digit_shown(4), 5);
  EXPECT_TRUE(icon_at(220));
}

TEST_F(ScoreTest, MarchSpeedFollowsTheInvadersLeft) {
  struct Band {
    int16_t left;
    float interval;
    int16_t step_rise;
  };
  // Counted down in order from a fresh wave, as the shots would.
  const Band bands[] = {
      {35, 0.5f, 0}, {23, 0.5f, 0}, {22, 0.25f, 1}, {9, 0.25f, 0}, {8, 0.15f, 0}, {5, 0.15f, 0},
      {4, 0.09f, 1}, {3, 0.09f, 0}, {2, 0.09f, 0},  {1, 0.01f, 4}, {0, 0.01f, 0},
  };
  for (const Band& b : bands) {
    SCOPED_TRACE(b.left);
    f().invaders_left = b.left;
    // Read afresh for each row, because step_rise is relative to the step the earlier bands left.
    const int16_t step = f().march_step;
    add_score(game, 0);
    EXPECT_EQ(f().march_interval, b.interval);
    EXPECT_EQ(f().march_step, step + b.step_rise);
    add_score(game, 0);  // a second call in the same band changes nothing
    EXPECT_EQ(f().march_step, step + b.step_rise);
  }
}
