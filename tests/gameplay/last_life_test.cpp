// Losing the last cannon: the explosion plays out, the strip is redrawn, then "Game Over"
// over the frozen playfield, the hall of fame and a fresh run.
#include "halloffame/halloffame.h"
#include "playfield_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

class LastLifeTest : public PlayfieldTest {
 protected:
  LastLifeTest() {
    copy_game_folder(machine.dir);  // the restart looks for zorbalon.exe here
    start_wave(1);
  }
  void key_at(uint64_t refresh) {
    machine.backend.schedule(refresh, KeyEvent{scan::enter, false, true, 0});
    machine.backend.schedule(refresh, KeyEvent{scan::enter, false, false, 0});
  }
  // The caption's rectangle holds colour 190 once "Game Over" is drawn.
  static bool caption_shown(const Pc& pc) {
    for (int y = 90; y <= 97; ++y)
      for (int x = 125; x <= 197; ++x)
        if (pc.get_pixel(x, y) == 190) return true;
    return false;
  }
};

}  // namespace

TEST_F(LastLifeTest, TheStripIsRedrawnBeforeGameOverAndTheRunStartsAfresh) {
  f().lives = 1;
  f().score = 5;  // not shown yet: the strip still reads 00000
  f().cannon_alive = 0;
  struct Seen {
    uint64_t refresh = 0;
    int last_digit = -1, cannon = -1, lives = -1;
  } seen;
  machine.backend.on_refresh = [&](uint64_t refresh) {
    const Pc& p = machine.pc;
    if (seen.refresh != 0 || !caption_shown(p)) return;
    seen = {refresh, p.get_pixel(91, 7), p.get_pixel(230, 190), f().lives};
  };
  const uint64_t start = machine.backend.refreshes_passed();
  key_at(start + 400);  // "Game Over", after the explosion
  key_at(start + 600);  // the hall of fame
  machine.backend.last_refresh = start + 20000;
  EXPECT_THROW(update_cannon(game), RestartProgram);
  machine.backend.on_refresh = nullptr;
  machine.backend.last_refresh = 0;

  ASSERT_NE(seen.refresh, 0u) << "no Game Over caption";
  EXPECT_LT(seen.refresh, start + 400);  // shown while waiting for its key
  EXPECT_EQ(seen.lives, 0);
  EXPECT_EQ(seen.last_digit, sprite_colour(35));               // the score's last digit, 5, redrawn
  EXPECT_EQ(seen.cannon, 0);                                   // the explosion ended on the blank
  EXPECT_GE(machine.backend.refreshes_passed(), start + 600);  // both keys were needed
}
