/*
 * Runs start-up in two halves, the text screens and then the graphics set-up, menu and title, both
 * driven by the one stage in StartUp. A step that must wait is returned to the caller, and the
 * next call resumes at the stored stage. The half is chosen by comparing that stage with
 * repeat_rate, so the order of the enum matters. When the text half finishes, the graphics half
 * starts within the same call.
 */
#include "shell/start_up.h"

#include <string>

#include "assets/loaders.h"
#include "gameplay/gameplay.h"
#include "pc/pc.h"
#include "services/delay.h"
#include "shell/graphics_start.h"
#include "state/game.h"

namespace {

void show_instructions(Pc& pc) {
  for (const std::string& line : pc.start_notice) pc.print_text(line, true);
  pc.print_text("", true);
  pc.print_text("Use Right Alt and Ctrl keys to move.", true);
  pc.print_text("Use space bar to Fire.", true);
  pc.print_text("Press any key to continue.", true);
}

// The chosen set loaded over the cleared menu, the generator seeded, the title begun.
void load_chosen_image_set(Game& game, StartUp& start) {
  Pc& pc = game.pc;
  const std::string image_set = take_chosen_image_set(game, start.menu);
  pc.clear_screen();
  load_sprite_sheet(pc, game.assets, image_set);
  // Seeded after the menu is answered, so the seed depends on the moment of the player's choice.
  pc.seed_random(pc.clock_seconds());
  start.title = title_screen_start(game);
}

// The text screens: the check, the pause after a warning, the instructions and their key.
Step step_text_screens(Game& game, StartUp& start) {
  Pc& pc = game.pc;
  for (;;) {
    switch (start.at) {
      case StartUp::At::support_check:
        if (const Step s = step(pc, start.check); !s.done()) return s;
        // The usual next stage; a warning replaces it below with a key wait that leads back to the
        // instructions.
        start.at = StartUp::At::instructions;
        if (start.check.warned == 1) {
          pc.print_text("Press any key to continue", true);
          // Both key waits share this record, so each starts it afresh rather than from a finished
          // wait.
          start.key = KeyWait{};
          start.at = StartUp::At::warning_key;
        }
        break;
      case StartUp::At::warning_key:
        if (const Step s = step(pc, start.key); !s.done()) return s;
        // Only a warning is wiped; without one the instructions follow whatever is already on the
        // screen.
        pc.clear_screen();
        start.at = StartUp::At::instructions;
        break;
      case StartUp::At::instructions:
        show_instructions(pc);
        start.key = KeyWait{};
        start.at = StartUp::At::instructions_key;
        break;
      case StartUp::At::instructions_key:
        if (const Step s = step(pc, start.key); !s.done()) return s;
        enter_graphics_screen(game);
        start.repeat_rate = RepeatRateSetUp{};
        start.at = StartUp::At::repeat_rate;
        return Step::finished();
      default:
        return Step::finished();
    }
  }
}

// The graphics screen's set-up, the menu and the title, up to the playfield.
Step step_graphics_start(Game& game, StartUp& start) {
  Pc& pc = game.pc;
  for (;;) {
    switch (start.at) {
      case StartUp::At::repeat_rate:
        if (const Step s = step(pc, start.repeat_rate); !s.done()) return s;
        make_timer_slots(game);
        // Moved on before the delay is returned, so the resumed call loads the palette and does
        // not make the slots again. With no end time to wait for, the loop goes straight on.
        start.at = StartUp::At::slots_delay;
        if (const std::optional<double> end_s = delay_end_s(pc, 1)) return Step::until(*end_s);
        break;
      case StartUp::At::slots_delay:
        load_palette_and_font(game);
        start.menu = image_set_menu(game, "*.img");
        start.at = StartUp::At::image_set_menu;
        break;
      case StartUp::At::image_set_menu:
        if (const Step s = step(game, start.menu); !s.done()) return s;
        load_chosen_image_set(game, start);
        start.at = StartUp::At::title_screen;
        break;
      case StartUp::At::title_screen:
        if (const Step s = step(game, start.title); !s.done()) return s;
        // Runs once, when the title is over; a call after done finishes without touching the
        // playfield.
        setup_playfield(game);
        start.at = StartUp::At::done;
        return Step::finished();
      default:
        return Step::finished();
    }
  }
}

}  // namespace

Step step(Game& game, StartUp& start) {
  if (start.at < StartUp::At::repeat_rate) {
    if (const Step s = step_text_screens(game, start); !s.done()) return s;
  }
  return step_graphics_start(game, start);
}
