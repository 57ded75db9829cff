// The end of a game: the caption over the frozen playfield, the hall of fame, a fresh run.
#include "halloffame/game_over.h"

#include "assets/text.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "state/game.h"

Step step(Game& game, GameOver& over) {
  for (;;) {
    switch (over.at) {
      case GameOver::At::start:
        draw_rom_text(game.pc, "Game Over", 125, 90, 190);
        // A key already waiting passes at once: the buffer is not emptied first.
        over.key = KeyWait{};
        over.at = GameOver::At::caption;
        break;
      case GameOver::At::caption:
        if (Step s = step(game.pc, over.key); !s.done()) return s;
        if (game.on_game_over) game.on_game_over(game);
        over.fame = HallOfFame{};
        over.at = GameOver::At::hall_of_fame;
        break;
      case GameOver::At::hall_of_fame:
        if (Step s = step(game, over.fame); !s.done()) return s;
        over.at = GameOver::At::done;
        return Step::finished();
      case GameOver::At::done:
        return Step::finished();
    }
  }
}
