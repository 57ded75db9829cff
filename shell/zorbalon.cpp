#include "shell/zorbalon.h"
#include "shell/zorbalon_run.h"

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

// The waves, from the first one's caption to Esc. From the first wave's caption on: the
// player who holds Alt and fires at the end of a wave is still playing on the caption of the
// next.
void play_waves(Game& game) {
  PlayInProgress play(game.pc);
  do {
    setup_wave(game);
    get_ready_screen(game);
    while (play_frame(game) && game.field.invaders_left != 0) {
    }
    game.field.wave += 1;
  } while (game.last_key != key_code::esc);
}

// However a run is left (an error or a stop unwinding through it), a program it was running
// ends with it.
struct DropProgramOnExit {
  Pc& pc;
  ~DropProgramOnExit() { pc.drop_program(); }
};

}  // namespace

Step step(Game& game, ZorbalonRun& run) {
  for (;;) {
    switch (run.at) {
      case ZorbalonRun::At::start_up:
        if (const Step s = step(game, run.start); !s.done()) return s;
        run.at = ZorbalonRun::At::waves;
        break;
      case ZorbalonRun::At::waves:
        play_waves(game);
        run.at = ZorbalonRun::At::farewell;
        break;
      case ZorbalonRun::At::farewell:
        if (const Step s = step(game.pc, run.farewell); !s.done()) return s;
        run.at = ZorbalonRun::At::ended;
        break;
      case ZorbalonRun::At::ended:
        return Step::finished();
    }
  }
}

void run_zorbalon(Pc& pc, const std::function<void(const Game&)>& on_frame,
                  const std::function<void(const Game&)>& on_game_over,
                  const std::function<void(const Game&)>& on_name_entry) {
  auto game = std::make_unique<Game>(pc);  // every run starts from fresh state
  game->on_frame = on_frame;
  game->on_game_over = on_game_over;
  game->on_name_entry = on_name_entry;
  const DropProgramOnExit drop{pc};
  ZorbalonRun run;
  pc.run_steps([&] { return step(*game, run); });
}

int zorbalon_program(Pc& pc, const std::function<void(const Game&)>& on_frame) {
  ZorbalonWatchers watchers;
  watchers.on_frame = on_frame;
  return zorbalon_program(pc, watchers);
}

int zorbalon_program(Pc& pc, const ZorbalonWatchers& watchers) {
  std::unique_ptr<Game> game;
  ZorbalonRun run;
  // Every run, the first and each restart, starts from fresh state.
  auto begin_run = [&] {
    if (watchers.on_start) watchers.on_start(pc);
    game = std::make_unique<Game>(pc);
    game->on_frame = watchers.on_frame;
    game->on_game_over = watchers.on_game_over;
    game->on_name_entry = watchers.on_name_entry;
    run = ZorbalonRun{};
  };
  begin_run();
  const DropProgramOnExit drop{pc};
  ProgramLife life;
  pc.run_steps([&] {
    return step(
        pc, life, [&] { return step(*game, run); }, begin_run);
  });
  return life.status;
}
