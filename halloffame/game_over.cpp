// The end of a game: the caption over the frozen playfield, the hall of fame, a fresh run.
#include "assets/text.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "state/game.h"

void game_over(Game& game) {
  draw_rom_text(game.pc, "Game Over", 125, 90, 190);
  // A key already waiting passes at once: the buffer is not emptied first.
  wait_for_key(game.pc);
  if (game.on_game_over) game.on_game_over(game);
  hall_of_fame(game);
  game.pc.restart_program("zorbalon.exe");
}
