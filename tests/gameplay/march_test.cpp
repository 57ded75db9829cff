// The formation's march: sideways steps, the turn at the edges, the redraw.
#include "playfield_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

class MarchTest : public PlayfieldTest {
 protected:
  MarchTest() {
    start_wave(1);
    march_formation(game);  // the wave's first redraw
  }
  // A march call that is sure to tick: the slot is armed with 0 s beforehand.
  void tick() {
    f().march_interval = 0.0f;
    interval_elapsed(game, 1, 0.0f);
    march_formation(game);
  }
};

struct EdgeCase {
  const char* name;
  int16_t x;
  int16_t direction;
  int16_t step;
  int16_t x_after;
  bool steps_down;
};

constexpr EdgeCase edge_cases[] = {
    {"reaches 299 moving right", 298, 0, 1, 299, true},
    {"stops short at 298", 297, 0, 1, 298, false},
    {"reaches 1 moving left", 2, 1, 1, 1, true},
    {"stops short at 2", 3, 1, 1, 2, false},
    {"left at step + 1 with step 3", 7, 1, 3, 4, false},
    {"left lands on the step", 6, 1, 3, 3, true},
    {"right margin with step 4", 291, 0, 4, 295, false},
    {"right margin passed with step 4", 292, 0, 4, 296, true},
    {"step 0 moves nobody", 100, 0, 0, 100, false},
    {"step 0 at the left edge", 1, 1, 0, 1, false},
};

// Frames are word offsets into the sheet: one the march takes past the sheet's end is a
// subscript error, as it was on the machine, never a sprite read beside the sheet.
TEST_F(MarchTest, AFrameMarchedPastTheSheetIsASubscriptError) {
  Entity& inv = f().invaders[1];
  ASSERT_EQ(inv.state, entity_state::alive);
  inv.frame_base = inv.frame = inv.drawn_frame = int16_t(sheet_capacity_words - 3);
  std::string error;
  try {
    for (int i = 0; i < 4; ++i) tick();
  } catch (const ProgramError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "Subscript out of range");
}

}  // namespace

TEST_F(MarchTest, TurnsAtTheEdges) {
  for (const EdgeCase& c : edge_cases) {
    SCOPED_TRACE(c.name);
    keep_only({31});
    Entity& inv = f().invaders[31];
    inv.x = c.x;
    inv.y = 100;
    f().march_direction = c.direction;
    f().march_step = c.step;
    tick();
    EXPECT_EQ(inv.x, c.x_after);
    EXPECT_EQ(inv.y, c.steps_down ? 110 : 100);
    EXPECT_EQ(f().march_direction, c.steps_down ? 1 - c.direction : c.direction);
  }
}

TEST_F(MarchTest, StepsDownOncePerTickAfterMovingEveryone) {
  // The right column near the edge, the rest well inside; invader 36 is already gone.
  f().invaders[36].state = 0;
  f().invaders_left = 35;
  for (int k = 1; k <= 36; ++k) f().invaders[k].x = int16_t(f().invaders[k].x + 88);  // 210 -> 298
  int16_t y_before[37];
  int16_t x_before[37];
  for (int k = 1; k <= 36; ++k) {
    y_before[k] = f().invaders[k].y;
    x_before[k] = f().invaders[k].x;
  }
  f().march_step = 1;
  tick();
  for (int k = 1; k <= 35; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(f().invaders[k].x, x_before[k] + 1);  // the sideways step comes first
    EXPECT_EQ(f().invaders[k].y, y_before[k] + 10);
  }
  EXPECT_EQ(f().invaders[36].x, x_before[36]);  // the dead are not moved
  EXPECT_EQ(f().invaders[36].y, y_before[36]);
  EXPECT_EQ(f().march_direction, 1);
  tick();  // moving left now, far from the left edge: no second step down
  EXPECT_EQ(f().invaders[1].y, y_before[1] + 10);
  EXPECT_EQ(f().invaders[1].x, x_before[1]);
}

TEST_F(MarchTest, RedrawTogglesFramesAndErasesTheOldPlace) {
  // The first redraw of the wave already showed each row's second frame.
  const Entity& inv = f().invaders[7];
  EXPECT_EQ(inv.frame, 3 * words);
  EXPECT_EQ(pixel(35, 47), sprite_colour(3));
  EXPECT_EQ(pixel(35 + 19, 47 + 13), sprite_colour(3));
  EXPECT_EQ(f().formation_redraw, 0);

  f().march_step = 5;
  tick();
  EXPECT_EQ(inv.x, 40);
  EXPECT_EQ(inv.drawn_x, 40);
  EXPECT_EQ(inv.frame, 2 * words);
  EXPECT_EQ(inv.drawn_frame, 2 * words);
  EXPECT_EQ(pixel(40, 47), sprite_colour(2));
  EXPECT_EQ(pixel(39, 47), 0);  // the strip left behind is blanked
  EXPECT_EQ(pixel(35, 47), 0);
}

TEST_F(MarchTest, WithoutATickNothingMovesOrIsDrawn) {
  f().march_interval = 100.0f;
  march_formation(game);  // re-arms with the new interval
  pc().set_pixel(36, 48, 7);
  const int16_t frame = f().invaders[7].frame;
  march_formation(game);
  EXPECT_EQ(f().invaders[7].x, 35);
  EXPECT_EQ(f().invaders[7].frame, frame);
  EXPECT_EQ(pixel(36, 48), 7);
}

TEST_F(MarchTest, EveryCallWaitsForOneRefresh) {
  f().march_interval = 100.0f;
  for (int i = 0; i < 3; ++i) {
    const uint64_t before = machine.backend.refreshes_passed();
    march_formation(game);
    EXPECT_EQ(machine.backend.refreshes_passed(), before + 1);
  }
}

TEST_F(MarchTest, LastInvaderCarriedPastTheRightEdgeIsClipped) {
  // A step grown by 4 while the last invader sat just inside the margin.
  keep_only({1});
  f().invaders[1].x = 297;
  f().march_direction = 0;
  f().march_step = 5;
  tick();  // 302: past the screen's right edge, still drawn, and the formation turns
  EXPECT_EQ(f().invaders[1].x, 302);
  EXPECT_EQ(f().march_direction, 1);
  EXPECT_EQ(pixel(319, f().invaders[1].y), sprite_colour(0));
  EXPECT_EQ(pixel(301, f().invaders[1].y), 0);
}
