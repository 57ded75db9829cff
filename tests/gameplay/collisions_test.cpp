// The collision pass's bounds: which contacts count and which pass by.
#include <vector>

#include "playfield_fixture.h"
#include "state/game_rules.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"

namespace {

class CollisionTest : public PlayfieldTest {
 protected:
  CollisionTest() {
    start_wave(1);
    march_formation(game);
  }
  void fire_at(int x, int y) {
    f().shot_active = 1;
    f().shot_x = int16_t(x);
    f().shot_y = int16_t(y);
    f().shot_drawn_x = int16_t(x);
    f().shot_drawn_y = int16_t(y);
  }
  Entity& drop_bomb(int b, int x, int y) {
    Entity& bomb = f().bombs[b];
    bomb.state = 1;
    bomb.x = bomb.drawn_x = int16_t(x);
    bomb.y = bomb.drawn_y = int16_t(y);
    return bomb;
  }
  // Tones of this pitch and length among the speaker's entries that end after from_s.
  int tones_since(double from_s, int hz, int ticks) {
    std::vector<Speaker::Scheduled> entries(64);
    entries.resize(pc().speaker().entries_since(from_s, entries));
    int n = 0;
    for (const Speaker::Scheduled& e : entries)
      if (e.entry.is_tone && e.entry.frequency_hz == hz && e.entry.ticks == ticks) ++n;
    return n;
  }
};

}  // namespace

TEST_F(CollisionTest, ShotHitsTheInvaderBoxBothEndsIncluded) {
  struct Case {
    int dx, dy;
    bool hit;
  };
  // Invader 31 sits at (35, 127), 20 x 14.
  const Case cases[] = {
      {0, 0, true},   {20, 0, true},  {0, 14, true},  {20, 14, true}, {10, 7, true},
      {21, 0, false}, {-1, 0, false}, {0, 15, false}, {0, -1, false}, {21, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    Entity& inv = f().invaders[31];
    // Revives invader 31 and sets the count back to 1 after a case that hit it.
    keep_only({31});
    fire_at(inv.x + c.dx, inv.y + c.dy);
    resolve_collisions(game);
    EXPECT_EQ(inv.state, c.hit ? 0 : 1);
    EXPECT_EQ(f().shot_active, c.hit ? 0 : 1);
    EXPECT_EQ(f().invaders_left, c.hit ? 0 : 1);
  }
}

TEST_F(CollisionTest, AShotInvaderIsErasedAndOnlyOnePerFrame) {
  // Invaders 1 and 2 overlap the same column once moved together.
  f().invaders[2].x = f().invaders[1].x;
  // Only the record moves. Invader 2's picture stays in its own column, so the pixel checked below
  // belongs to invader 1 alone.
  f().invaders[2].y = f().invaders[1].y;
  fire_at(f().invaders[1].x + 5, f().invaders[1].y + 5);
  resolve_collisions(game);
  EXPECT_EQ(f().invaders[1].state, 0);
  EXPECT_EQ(f().invaders[2].state, 1);
  EXPECT_EQ(f().invaders_left, 35);
  EXPECT_EQ(pixel(36, 28), 0);  // the exclusive-or cleared invader 1's image
}

TEST_F(CollisionTest, BombsKillTheCannonOnlyInsideItsMiddle) {
  struct Case {
    int dx;
    int y;
    bool kills;
  };
  const int m = rule::cannon_hit_margin;  // of the 20-pixel cannon
  const Case cases[] = {
      {m, 185, false},     {m + 1, 185, true}, {w - m - 1, 185, true},
      {w - m, 185, false}, {10, 184, false},   {10, 186, false},
  };
  f().cannon_x = 120;  // clear of the bunkers, whose test also stops bombs over the cannon
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " y " << c.y);
    f().cannon_alive = 1;
    Entity& bomb = drop_bomb(1, f().cannon_x + c.dx, c.y);
    resolve_collisions(game);
    EXPECT_EQ(f().cannon_alive, c.kills ? 0 : 1);
    EXPECT_EQ(bomb.state, c.kills ? 0 : 1);
    bomb.state = 0;
  }
}

TEST_F(CollisionTest, ShotAndBombMeetOnlyOnOneColumnWithinTheShot) {
  struct Case {
    int dx, dy;  // bomb top relative to the shot's top
    bool meet;
  };
  const Case cases[] = {
      {0, 0, true}, {0, 4, true}, {0, 5, false}, {0, -1, false}, {1, 2, false}, {-1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    idle_s(pc(), 1);  // the sounds of the case before have ended
    const double from_s = pc().now_s();
    fire_at(250, 100);  // right of the formation
    Entity& bomb = drop_bomb(2, 250 + c.dx, 100 + c.dy);
    resolve_collisions(game);
    EXPECT_EQ(f().shot_active, c.meet ? 0 : 1);
    EXPECT_EQ(bomb.state, c.meet ? 0 : 1);
    // The meeting's sound: one 1160 Hz tone of 3 ticks (its rendering is the speaker's test).
    EXPECT_EQ(tones_since(from_s, 1160, 3), c.meet ? 1 : 0);
    bomb.state = 0;
  }
}

TEST_F(CollisionTest, TrackEndsStopBombsStrictlyBelowTheirTopRow) {
  struct Case {
    int x, y;
    bool stops;
  };
  // The left track end is at (40, 185); the right one at (259, 185).
  const Case cases[] = {
      {40, 186, true},  {60, 190, true},  {50, 198, true},  {50, 185, false}, {50, 199, false},
      {39, 190, false}, {61, 190, false}, {259, 186, true}, {279, 190, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Entity& bomb = drop_bomb(3, c.x, c.y);
    resolve_collisions(game);
    EXPECT_EQ(bomb.state, c.stops ? 0 : 1);
    // Frees the bombs that passed by, so none is left falling for the next case.
    bomb.state = 0;
  }
}

TEST_F(CollisionTest, ShotHitsTheShipInsideItsBox) {
  f().ship_active = 1;
  f().ship_x = 100;
  f().ship_y = 1;
  f().ship_bonus = 1;
  f().lives = 3;
  fire_at(101, 14);
  resolve_collisions(game);
  EXPECT_EQ(f().ship_active, 0);
  EXPECT_EQ(f().lives, 3 + rule::ship_bonus_lives);
  EXPECT_EQ(f().score, rule::ship_points);
  EXPECT_EQ(pixel(240 + 10, 7), sprite_colour(14));  // redrawn at once: three spares

  f().ship_active = 1;
  f().ship_bonus = 0;
  for (int x : {100, 120}) {
    fire_at(x, 10);
    resolve_collisions(game);
    EXPECT_EQ(f().shot_active, 1) << x;
  }
  fire_at(119, 14);
  resolve_collisions(game);
  EXPECT_EQ(f().score, 2 * rule::ship_points);
  EXPECT_EQ(f().lives, 3 + rule::ship_bonus_lives);
}
