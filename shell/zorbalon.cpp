#include "shell/zorbalon.h"

#include <memory>

#include "assets/loaders.h"
#include "gameplay/gameplay.h"
#include "halloffame/halloffame.h"
#include "pc/program.h"
#include "screens/screens.h"
#include "services/delay.h"
#include "services/keys.h"
#include "shell/farewell.h"
#include "shell/graphics_start.h"
#include "shell/support_check.h"
#include "shell/wave_play.h"
#include "state/game.h"

namespace {

void show_instructions(Pc& pc) {
  for (const std::string& line : pc.start_notice) pc.print_text(line, true);
  pc.print_text("", true);
  pc.print_text("Use Right Alt and Ctrl keys to move.", true);
  pc.print_text("Use space bar to Fire.", true);
  pc.print_text("Press any key to continue.", true);
  wait_for_key(pc);
}

void start_up(Game& game) {
  Pc& pc = game.pc;
  if (check_support_files(pc) == 1) {
    pc.print_text("Press any key to continue", true);
    wait_for_key(pc);
    pc.clear_screen();
  }
  show_instructions(pc);
  enter_graphics_screen(game);
  set_fastest_repeat_rate(pc);
  make_timer_slots(game);
  delay_ms(pc, 1);
  load_palette_and_font(game);
  const std::string image_set = choose_image_set(game, "*.img");
  pc.clear_screen();
  load_sprite_sheet(pc, game.assets, image_set);
  pc.seed_random(pc.clock_seconds());
  title_screen(game);
  setup_playfield(game);
}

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
      WavePlay wave;
      pc.run_steps([&] { return step(*game, wave); });
      if (game->game_over) game_over(*game);
    } while (game->last_key != key_code::esc);
  }
  farewell_screen(pc);
}

int zorbalon_program(Pc& pc, const std::function<void(const Game&)>& on_frame) {
  return run_program(pc, [&](Pc& p) { run_zorbalon(p, on_frame); });
}
