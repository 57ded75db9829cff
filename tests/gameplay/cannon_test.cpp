// The cannon on its track, its shot, and the loss of a cannon.
#include "playfield_fixture.h"
#include "services/keys.h"
#include "state/game_rules.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"

namespace {

constexpr uint8_t ctrl = 4, alt = 8;

class CannonTest : public PlayfieldTest {
 protected:
  CannonTest() { start_wave(1); }
  void hold(uint8_t flags) { pc().memory().set_bios(bios_shift_flags, flags); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) update_cannon(game);
  }
};

}  // namespace

TEST_F(CannonTest, CtrlMovesRightAndStopsAt239) {
  hold(ctrl);
  frames(5);
  EXPECT_EQ(f().cannon_x, 226);
  EXPECT_EQ(f().cannon_frame, 15 * words);  // one toggle per pixel: five moves end on 15
  EXPECT_EQ(pixel(226, 185), sprite_colour(15));
  EXPECT_EQ(pixel(225, 185), 0);  // the old frame was cleared by exclusive-or
  frames(30);
  EXPECT_EQ(f().cannon_x, 239);
  const int16_t frame = f().cannon_frame;
  frames(3);
  EXPECT_EQ(f().cannon_x, 239);
  EXPECT_EQ(f().cannon_frame, frame);  // standing at the limit: not redrawn
}

TEST_F(CannonTest, AltMovesLeftAndStopsAt60) {
  hold(alt);
  frames(200);
  EXPECT_EQ(f().cannon_x, 60);
  EXPECT_EQ(f().cannon_drawn_x, 60);
  EXPECT_EQ(pixel(60, 190), sprite_colour(f().cannon_frame / words));
  EXPECT_EQ(pixel(80, 190), 0);
  EXPECT_EQ(pixel(59, 190), sprite_colour(12));  // the track end is untouched
}

TEST_F(CannonTest, BothKeysOrNoneLeaveTheCannon) {
  for (uint8_t flags : {uint8_t(ctrl | alt), uint8_t(0), uint8_t(0x03)}) {
    hold(flags);
    pc().set_pixel(230, 190, 7);  // a mark a redraw would overwrite
    frames(4);
    EXPECT_EQ(f().cannon_x, 221);
    EXPECT_EQ(f().cannon_frame, 14 * words);
    EXPECT_EQ(pixel(230, 190), 7);
  }
}

TEST_F(CannonTest, ShotStartsOverTheMiddleAndFliesTwoRowsAFrame) {
  game.last_key = 32;
  update_shot(game);
  EXPECT_EQ(f().shot_active, 1);
  EXPECT_EQ(f().shot_x, 231);
  EXPECT_EQ(f().shot_y, 184);
  EXPECT_EQ(f().shot_drawn_x, 221);
  EXPECT_EQ(f().shot_drawn_y, 185);

  // The same from x 120, out from under the bunkers, to see what is drawn.
  f().shot_active = 0;
  hold(alt);
  frames(101);
  hold(0);
  const int cannon_colour = sprite_colour(f().cannon_frame / words);
  update_shot(game);
  EXPECT_EQ(f().shot_x, 130);
  EXPECT_EQ(pixel(130, 184), 0);  // nothing drawn in the firing frame

  game.last_key = 0;
  update_shot(game);
  EXPECT_EQ(f().shot_y, 184 - rule::shot_speed);
  for (int y = 185; y <= 189; ++y) EXPECT_EQ(pixel(120, y), 0) << y;  // the cannon corner
  EXPECT_EQ(pixel(121, 185), cannon_colour);
  for (int y = 182; y <= 186; ++y) EXPECT_EQ(pixel(130, y), 49) << y;
  EXPECT_EQ(pixel(130, 187), cannon_colour);
  EXPECT_EQ(pixel(130, 181), 0);
  update_shot(game);
  EXPECT_EQ(pixel(130, 180), 50);
  EXPECT_EQ(pixel(130, 185), 0);  // the previous segment was erased (also the cannon pixel)
}

TEST_F(CannonTest, ShotColourCyclesAcrossShots) {
  f().shot_colour = 62;
  f().shot_active = 1;
  f().shot_x = 100;
  f().shot_y = 100;
  f().shot_drawn_x = 100;
  f().shot_drawn_y = 100;
  const int16_t expected[] = {63, 48, 49, 50};
  for (int16_t colour : expected) {
    update_shot(game);
    EXPECT_EQ(f().shot_colour, colour);
    EXPECT_EQ(pixel(100, f().shot_y), colour);
  }
}

TEST_F(CannonTest, ShotStartRoundsHalvesToEven) {
  struct Case {
    int16_t cannon_x, width, shot_x;
  };
  const Case cases[] = {{221, 20, 231}, {221, 15, 228}, {222, 15, 230}, {60, 19, 70}, {61, 19, 70}};
  for (const Case& c : cases) {
    f().shot_active = 0;
    f().cannon_x = c.cannon_x;
    f().cannon_width = c.width;
    game.last_key = 32;
    update_shot(game);
    EXPECT_EQ(f().shot_x, c.shot_x) << c.cannon_x << " " << c.width;
  }
}

TEST_F(CannonTest, SpaceInFlightIsIgnoredAndTheTopLimitDependsOnTheShip) {
  for (int16_t ship : {int16_t(0), int16_t(1)}) {
    SCOPED_TRACE(ship);
    f().ship_active = ship;
    f().shot_active = 0;
    game.last_key = 32;
    update_shot(game);
    int16_t last_drawn = 0;
    for (int frame = 0; frame < 200 && f().shot_active == 1; ++frame) {
      update_shot(game);  // the space stays the key of every frame
      if (f().shot_active == 1) last_drawn = f().shot_drawn_y;
      EXPECT_EQ(f().shot_x, 231);
    }
    EXPECT_EQ(f().shot_active, 0);
    EXPECT_EQ(last_drawn, ship ? 2 : 16);
  }
}

TEST_F(CannonTest, LosingACannonPlaysTheExplosionAndClearsTheBombs) {
  f().lives = 3;
  f().cannon_alive = 0;
  f().shot_active = 1;
  f().shot_x = 150;
  f().shot_y = 60;
  for (int b = 1; b <= 3; ++b) {
    f().bombs[b].state = 1;
    f().bombs[b].x = int16_t(100 + b);
    f().bombs[b].y = 120;
    pc().draw_line(100 + b, 120, 100 + b, 124, 138, -1, LineKind::line);
  }
  // Keys pressed before and during the explosion are lost.
  machine.type("  ");
  const uint64_t refresh = machine.backend.refreshes_passed();
  for (uint64_t later : {10, 60, 120})
    for (bool down : {true, false})
      machine.backend.schedule(refresh + later, KeyEvent{scan::space, false, down, ' '});
  const double start = pc().now_s();
  update_cannon(game);
  // Five frames about 0.4 s apart (on the 55 ms clock), after the falling tones.
  EXPECT_GE(pc().now_s() - start, 5 * 0.35);
  EXPECT_LT(pc().now_s() - start, 5 * 0.4 + 2.0);
  EXPECT_EQ(f().lives, rule::lives_at_start - 1);
  EXPECT_EQ(f().cannon_alive, 1);
  EXPECT_EQ(f().explosion_frame, 0);
  EXPECT_EQ(f().cannon_x, 221);
  EXPECT_EQ(pixel(230, 190), sprite_colour(14));  // back where it fell
  for (int b = 1; b <= 3; ++b) {
    EXPECT_EQ(f().bombs[b].state, 0);
    EXPECT_EQ(pixel(100 + b, 122), 0);
  }
  EXPECT_EQ(f().shot_active, 1);
  EXPECT_EQ(pixel(260, 7), 0);  // one spare cannon left
  EXPECT_EQ(pixel(290, 7), sprite_colour(14));
  EXPECT_EQ(poll_key(pc()), 0);
}

TEST_F(CannonTest, ExplosionStepsThroughFourFramesAndTheBlank) {
  interval_elapsed(game, 3, 15.0f);
  int results = 0;
  int drawn = 0;
  for (int refresh = 0; refresh < 400 && drawn < 5; ++refresh) {
    const int before = pixel(110, 50);
    const int16_t done = cannon_explosion_step(game, 100, 40);
    if (pixel(110, 50) != before) {
      EXPECT_EQ(pixel(110, 50), sprite_colour(16 + drawn));  // the fifth is the blank
      ++drawn;
    }
    EXPECT_EQ(done, drawn == 5 && pixel(110, 50) != before ? 1 : 0);
    results += done;
    next_refresh(pc());
  }
  EXPECT_EQ(drawn, 5);
  EXPECT_EQ(results, 1);
  EXPECT_EQ(pixel(110, 50), 0);
}
