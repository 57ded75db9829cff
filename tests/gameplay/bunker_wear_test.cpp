// Bunker wear: read from the screen and written back to it.
#include "playfield_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

class BunkerTest : public PlayfieldTest {
 protected:
  BunkerTest() {
    start_wave(1);
    f().cannon_x = 120;  // out from under the bunkers unless a test moves it
  }
  Entity& bomb_at(int x, int y, int16_t state = 1) {
    Entity& bomb = f().bombs[1];
    bomb.state = state;
    bomb.x = bomb.drawn_x = int16_t(x);
    bomb.y = bomb.drawn_y = int16_t(y);
    return bomb;
  }
  int black_in_row(int y, int x1, int x2) {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += pixel(x, y) == 0;
    return n;
  }
};

}  // namespace

TEST_F(BunkerTest, ABombBitesANotchInTheRowBelowItsLowerEnd) {
  // Bunker 2 spans x 150..169, rows 170..183; a bomb with its top on row 170 reaches 174.
  Entity& bomb = bomb_at(160, 170);
  resolve_collisions(game);
  EXPECT_EQ(bomb.state, 0);
  for (int y = 170; y <= 175; ++y) EXPECT_EQ(pixel(160, y), 0) << y;
  const int bitten = black_in_row(175, 158, 162);
  EXPECT_GE(bitten, 1);
  EXPECT_LE(bitten, 3);
  EXPECT_EQ(black_in_row(175, 150, 157) + black_in_row(175, 163, 169), 0);
  EXPECT_EQ(black_in_row(174, 150, 159) + black_in_row(174, 161, 169), 0);
  EXPECT_EQ(black_in_row(176, 150, 169), 0);
}

TEST_F(BunkerTest, FallingBombsEatThroughOneRowDeeperEach) {
  keep_only({});  // no droppers: only the bombs placed here fall
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    Entity& bomb = bomb_at(160, 150);
    for (int frame = 0; frame < 100 && bomb.state != 0; ++frame) {
      update_bombs(game);
      resolve_collisions(game);
    }
    EXPECT_EQ(bomb.state, 0);
    if (i <= 9) {
      EXPECT_EQ(bomb.y, 169 + i);  // stopped by the bunker
      EXPECT_EQ(pixel(160, 174 + i), 0);
      if (i < 9) {
        EXPECT_EQ(pixel(160, 175 + i), sprite_colour(22));
      }
    } else {
      EXPECT_GT(bomb.y, 199);  // through the hole and off the bottom
    }
  }
  // The notches spread at most two columns to each side of the bombs' column.
  for (int y = 170; y <= 183; ++y) {
    EXPECT_EQ(black_in_row(y, 150, 157), 0) << y;
    EXPECT_EQ(black_in_row(y, 163, 169), 0) << y;
  }
}

TEST_F(BunkerTest, TheBoxIsStrictAcrossAndInclusiveDownwards) {
  struct Case {
    int x, y;
    bool bites;
  };
  const Case cases[] = {
      {151, 170, true},  {169, 170, true},  {150, 170, false},
      {170, 172, false}, {160, 169, false},  // above the box: its lower end is on material, but it
                                             // is not in the box
      {160, 178, true},                      // the pixel below it is the bunker's bottom row
      {160, 179, false},                     // the pixel below it is under the bunker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    setup_wave(game);  // whole bunkers again
    Entity& bomb = bomb_at(c.x, c.y);
    resolve_collisions(game);
    EXPECT_EQ(bomb.state, c.bites ? 0 : 1);
  }
}

TEST_F(BunkerTest, AFreedBombStillInTheBoxBitesAgain) {
  Entity& bomb = bomb_at(160, 172, 0);
  resolve_collisions(game);
  EXPECT_EQ(pixel(160, 177), 0);
  EXPECT_EQ(bomb.state, 0);
}

TEST_F(BunkerTest, ACannonUnderABunkerStopsABombLikeBunkerMaterial) {
  f().cannon_x = f().cannon_drawn_x = 150;
  draw_sprite(game, f().cannon_frame, 150, 185);
  Entity& bomb = bomb_at(160, 181);  // its lower end at 185, the pixel below is the cannon's
  resolve_collisions(game);
  EXPECT_EQ(bomb.state, 0);
  EXPECT_EQ(f().cannon_alive, 1);
  EXPECT_EQ(pixel(160, 186), 0);  // a cannon pixel is lost instead of a life
}

TEST_F(BunkerTest, TheShotWearsTheBunkerFromBelow) {
  // A shot under bunker 1 whose pixel above is bunker material ends there and bites it.
  f().shot_active = 1;
  f().shot_x = 90;
  f().shot_y = 184;
  resolve_collisions(game);
  EXPECT_EQ(f().shot_active, 0);
  EXPECT_EQ(pixel(90, 183), 0);
  EXPECT_EQ(pixel(90, 182), sprite_colour(21));
  // An ended shot lying in the box over material keeps biting, one pixel a pass.
  f().shot_y = 183;
  resolve_collisions(game);
  EXPECT_EQ(pixel(90, 182), 0);
  // At the bunker's side column the box is strict: nothing happens.
  f().shot_active = 1;
  f().shot_x = 80;
  f().shot_y = 180;
  resolve_collisions(game);
  EXPECT_EQ(f().shot_active, 1);
  EXPECT_EQ(pixel(80, 179), sprite_colour(21));
}
