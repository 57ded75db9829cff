#include "shell/zorbalon_run.h"

#include <memory>

#include "gameplay/gameplay.h"
#include "halloffame/game_over.h"
#include "pc/program.h"
#include "screens/screens.h"
#include "services/keys.h"
#include "shell/farewell.h"
#include "shell/frame.h"
#include "shell/start_up.h"
#include "shell/wave_play.h"
#include "state/game.h"

namespace {

// The waves, from the first one's caption to Esc or the game over. From the first wave's
// caption on the game is in play: the player who holds Alt and fires at the end of a wave is
// still playing on the caption of the next.
Step step_waves(Game& game, ZorbalonRun& run) {
  for (;;) {
    if (const Step s = step(game, run.wave); !s.done()) return s;
    if (game.game_over) {
      game.pc.set_game_in_play(false);
      run.over = GameOver{};
      run.at = ZorbalonRun::At::game_over;
      return Step::finished();
    }
    if (game.last_key == key_code::esc) {
      game.pc.set_game_in_play(false);
      run.farewell = Farewell{};
      run.at = ZorbalonRun::At::farewell;
      return Step::finished();
    }
    run.wave = WavePlay{};
  }
}

}  // namespace

Step step(Game& game, ZorbalonRun& run) {
  for (;;) {
    switch (run.at) {
      case ZorbalonRun::At::start_up:
        if (const Step s = step(game, run.start); !s.done()) return s;
        game.pc.set_game_in_play(true);
        run.wave = WavePlay{};
        run.at = ZorbalonRun::At::waves;
        break;
      case ZorbalonRun::At::waves:
        try {
          if (const Step s = step_waves(game, run); !s.done()) return s;
        } catch (...) {
          game.pc.set_game_in_play(false);  // an error report or a stop ends the play too
          throw;
        }
        break;
      case ZorbalonRun::At::game_over:
        if (const Step s = step(game, run.over); !s.done()) return s;
        run.at = ZorbalonRun::At::ended;
        game.pc.restart_program("zorbalon.exe");
      case ZorbalonRun::At::farewell:
        if (const Step s = step(game.pc, run.farewell); !s.done()) return s;
        run.at = ZorbalonRun::At::ended;
        break;
      case ZorbalonRun::At::ended:
        return Step::finished();
    }
  }
}
