// The get-ready caption over a freshly set-up wave.
#include <string>

#include "assets/text.h"
#include "pc/pc.h"
#include "dos/text_forms.h"
#include "screens/screens.h"
#include "services/keys.h"
#include "state/game.h"

namespace {

constexpr int caption_x = 130;
constexpr int caption_y = 80;
constexpr int caption_colour = 190;
constexpr float blink_interval_s = 0.4f;
constexpr float display_time_s = 4.0f;

void draw_caption(Game& game, const std::string& wave_line, int colour) {
  draw_text(game.pc, game.assets.font, caption_x, caption_y, "Get Ready", colour);
  draw_text(game.pc, game.assets.font, caption_x, caption_y + 8, wave_line, colour);
}

}  // namespace

void get_ready_screen(Game& game) {
  const std::string wave_line = "Wave " + number_text(game.field.wave);
  bool visible = true;
  // The time slot is not reset here: a screen ended early by a key leaves it armed, so the next
  // wave's caption ends after one pass.
  while (true) {
    if (interval_elapsed(game, timer_slot::get_ready_blink, blink_interval_s) == 1)
      visible = !visible;
    draw_caption(game, wave_line, visible ? caption_colour : 0);
    if (interval_elapsed(game, timer_slot::get_ready_time, display_time_s) == 1) break;
    if (poll_key(game.pc) != 0) break;
    game.pc.wait_for_retrace();  // once a refresh: the blink and the end keep their times
  }
  draw_caption(game, wave_line, 0);
}
