// An invader reaching the cannon's row ends the game after a key; nothing else does.
#include "halloffame/halloffame.h"
#include "playfield_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

class LandingTest : public PlayfieldTest {
 protected:
  LandingTest() {
    copy_game_folder(machine.dir);  // the restart looks for zorbalon.exe here
    start_wave(1);
    march_formation(game);
  }
  // A key pressed (down and up) when refresh `refresh` passes.
  void key_at(uint64_t refresh) {
    machine.backend.schedule(refresh, KeyEvent{scan::enter, false, true, 0});
    machine.backend.schedule(refresh, KeyEvent{scan::enter, false, false, 0});
  }
};

}  // namespace

TEST_F(LandingTest, TheFormationAboveTheCannonRowPlaysOn) {
  for (int k = 31; k <= 36; ++k) f().invaders[k].y = 170;  // bottom edge at 184
  resolve_collisions(game);
  EXPECT_EQ(f().invaders_left, 36);
}

TEST_F(LandingTest, AnInvaderInTheCannonRowWaitsForAKeyThenEndsTheGame) {
  for (bool alive : {true, false}) {
    SCOPED_TRACE(alive);
    // Every record counts, whatever its state.
    f().invaders[33].y = 171;
    f().invaders[33].state = alive ? 1 : 0;
    machine.type("xy");  // typed before the landing: emptied, so they do not pass the wait
    const uint64_t start = machine.backend.refreshes_passed();
    key_at(start + 30);   // the landing's own key wait
    key_at(start + 60);   // "Game Over"
    key_at(start + 300);  // the hall of fame
    machine.backend.last_refresh = start + 20000;
    EXPECT_THROW(resolve_collisions(game), RestartProgram);
    EXPECT_GE(machine.backend.refreshes_passed(), start + 300);  // all three keys taken
    EXPECT_LT(machine.backend.refreshes_passed(), start + 20000);
    machine.backend.last_refresh = 0;
  }
}
