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

void draw_caption(Game& game, int colour) {
  draw_text(game.pc, game.assets.font, caption_x, caption_y, "Get Ready", colour);
  draw_text(game.pc, game.assets.font, caption_x, caption_y + 8,
            "Wave " + number_text(game.field.wave), colour);
}

}  // namespace

// The time slot is not reset here: a screen ended early by a key leaves it armed, so the next
// wave's caption ends after one pass.
Step step(Game& game, GetReady& screen) {
  for (;;) {
    switch (screen.at) {
      case GetReady::At::blink: {
        if (interval_elapsed(game, timer_slot::get_ready_blink, blink_interval_s) == 1)
          screen.visible = !screen.visible;
        draw_caption(game, screen.visible ? caption_colour : 0);
        if (interval_elapsed(game, timer_slot::get_ready_time, display_time_s) == 1) {
          screen.at = GetReady::At::done;
          break;
        }
        const KeyPoll poll = poll_key_once(game.pc);
        if (poll.key != 0) {
          screen.at = GetReady::At::done;
          break;
        }
        screen.at = GetReady::At::retrace;
        if (poll.wait_until_s) return Step::until(*poll.wait_until_s);
        break;
      }
      case GetReady::At::retrace:
        // Once a refresh: the blink and the end keep their times.
        screen.at = GetReady::At::blink;
        return Step::until(game.pc.next_retrace_s());
      case GetReady::At::done:
        draw_caption(game, 0);
        return Step::finished();
    }
  }
}
