// Bomb drops from the lowest invaders, and the fall.
#include <cmath>

#include "playfield_fixture.h"
#include "state/game_rules.h"

namespace {

class BombTest : public PlayfieldTest {
 protected:
  BombTest() { start_wave(1); }
  // One frame whose bomb slot is due: one drop attempt, by the first free bomb.
  void attempt() {
    game.slots.slot_armed[2] = 1;
    game.slots.slot_interval[2] = f().bomb_interval;
    game.slots.slot_start[2] = pc().clock_seconds() - 1.0f;
    update_bombs(game);
  }
  // Counts the drops over n attempts, freeing the bomb after each.
  int drops(int n, int16_t expected_x) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
      attempt();
      for (int b = 1; b <= 3; ++b) {
        if (f().bombs[b].state == 0) continue;
        ++count;
        EXPECT_EQ(f().bombs[b].x, expected_x);
        f().bombs[b].state = 0;
      }
    }
    return count;
  }
};

}  // namespace

TEST_F(BombTest, OnlyTheLowestInvaderOfAColumnDrops) {
  // Column 2: invaders 2, 8 and 20 alive; 20 (row 4, x 70) is the lowest.
  keep_only({2, 8, 20});
  const int n = drops(150, 80);
  EXPECT_GT(n, 20);
  EXPECT_EQ(f().bombs[1].y, f().invaders[20].y + 14);
}

TEST_F(BombTest, EachCandidateDrawsOneNumberFromZeroToTwelve) {
  // Invader 36 (x 210) lies over the cannon when the cannon's x is 191..210: then any
  // number but 0 drops (23 in 24); otherwise only 2 to 5 do (1 in 3).
  keep_only({36});
  struct Case {
    int16_t cannon_x;
    bool over;
  };
  for (const Case& c :
       {Case{200, true}, Case{210, true}, Case{191, true}, Case{211, false}, Case{190, false}}) {
    SCOPED_TRACE(c.cannon_x);
    f().cannon_x = c.cannon_x;
    int dropped = 0;
    for (int i = 0; i < 120; ++i) {
      // Peek at the number this attempt will draw, then let the attempt draw it.
      const uint32_t state = pc().random_state();
      const long n = std::lrint(pc().random_unit() * 12.0f);
      pc().set_random_state(state);
      const bool drops = c.over ? n != 0 : (n >= 2 && n <= 5);
      EXPECT_EQ(this->drops(1, 220), drops ? 1 : 0) << "n = " << n;
      dropped += drops;
    }
    EXPECT_GT(dropped, c.over ? 100 : 20);
  }
}

TEST_F(BombTest, DropPositionIsTheMiddleColumnRoundedHalfToEven) {
  keep_only({31});
  f().cannon_x = f().invaders[31].x;  // almost every attempt drops
  struct Case {
    int16_t x, width, bomb_x;
  };
  const Case cases[] = {{35, 20, 45}, {35, 15, 42}, {36, 15, 44}, {40, 1, 40}};
  for (const Case& c : cases) {
    f().invaders[31].x = c.x;
    f().invaders[31].width = c.width;
    f().cannon_x = c.x;
    int dropped = 0;
    for (int i = 0; i < 20 && dropped == 0; ++i) {
      attempt();
      if (f().bombs[1].state == 1) {
        dropped = 1;
        EXPECT_EQ(f().bombs[1].x, c.bomb_x) << c.x << " " << c.width;
        EXPECT_EQ(f().bombs[1].y, f().invaders[31].y + f().invaders[31].height);
        f().bombs[1].state = 0;
      }
    }
    EXPECT_EQ(dropped, 1);
  }
}

TEST_F(BombTest, ABombFallsOnePixelAFrameInItsColourUntilPastTheBottom) {
  keep_only({});
  Entity& bomb = f().bombs[2];
  bomb.state = 1;
  bomb.x = bomb.drawn_x = 150;
  bomb.y = bomb.drawn_y = 150;
  update_bombs(game);
  ASSERT_EQ(bomb.y, 150 + rule::bomb_speed);
  EXPECT_EQ(pixel(150, 150), 0);
  for (int y = bomb.y; y <= bomb.y + 4; ++y) EXPECT_EQ(pixel(150, y), 138) << y;
  EXPECT_EQ(pixel(150, bomb.y + 5), 0);
  int frames = 1;
  while (bomb.state == 1 && frames < 100) {
    update_bombs(game);
    ++frames;
  }
  EXPECT_EQ(frames, 50);  // y 199 is still on the screen; 200 is gone
  EXPECT_EQ(pixel(150, 199), 0);
}

TEST_F(BombTest, WithAllThreeFallingNoDropStarts) {
  for (int b = 1; b <= 3; ++b) {
    f().bombs[b].state = 1;
    f().bombs[b].x = f().bombs[b].drawn_x = int16_t(100 + b);
    f().bombs[b].y = f().bombs[b].drawn_y = 30;
  }
  f().cannon_x = 200;
  for (int i = 0; i < 40; ++i) attempt();
  for (int b = 1; b <= 3; ++b) {
    EXPECT_EQ(f().bombs[b].x, 100 + b);
    EXPECT_EQ(f().bombs[b].y, 70);
  }
}
