#include "shell/zorbalon.h"

#include <memory>

#include "gameplay/gameplay.h"
#include "pc/program.h"
#include "screens/screens.h"
#include "services/keys.h"
#include "shell/farewell.h"
#include "shell/frame.h"
#include "shell/start_up.h"
#include "state/game.h"

namespace {

// While it lives a game is being played; however the waves are left (Esc, a restart or an
// error report unwinding through them), the play ends with it.
class PlayInProgress {
 public:
  explicit PlayInProgress(Pc& pc) : pc_(pc) { pc_.set_game_in_play(true); }
  ~PlayInProgress() { pc_.set_game_in_play(false); }
  PlayInProgress(const PlayInProgress&) = delete;
  PlayInProgress& operator=(const PlayInProgress&) = delete;

 private:
  Pc& pc_;
};

}  // namespace

void run_zorbalon(Pc& pc, const std::function<void(const Game&)>& on_frame,
                  const std::function<void(const Game&)>& on_game_over,
                  const std::function<void(const Game&)>& on_name_entry) {
  auto game = std::make_unique<Game>(pc);  // every run starts from fresh state
  game->on_frame = on_frame;
  game->on_game_over = on_game_over;
  game->on_name_entry = on_name_entry;
  start_up(*game);
  {
    // From the first wave's caption on: the player who holds Alt and fires at the end of a
    // wave is still playing on the caption of the next.
    PlayInProgress play(pc);
    do {
      setup_wave(*game);
      get_ready_screen(*game);
      while (play_frame(*game) && game->field.invaders_left != 0) {
      }
      game->field.wave += 1;
    } while (game->last_key != key_code::esc);
  }
  farewell_screen(pc);
}

int zorbalon_program(Pc& pc, const std::function<void(const Game&)>& on_frame) {
  return run_program(pc, [&](Pc& p) { run_zorbalon(p, on_frame); });
}
