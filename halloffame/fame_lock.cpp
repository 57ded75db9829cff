#include "halloffame/fame_lock.h"

#include "assets/text.h"
#include "dos/file_name_lock.h"
#include "pc/pc.h"
#include "state/game.h"

namespace {

constexpr int notice_y = 189;
constexpr int notice_colour = 7;  // colours 0-15 keep their values on every screen
constexpr int shadow_colour = 19;
// A save takes milliseconds: only a longer wait is worth a word.
constexpr int quiet_refreshes = 35;
// Each refresh of the wait tries for a part of a refresh's time, then lets the machine on.
constexpr double try_host_s = 0.005;

}  // namespace

void show_fame_notice(Game& game, std::string_view text) {
  const int x = (screen_width - text_width(text)) / 2;
  constexpr int16_t solid = -1;
  game.pc.draw_line(0, notice_y - 2, screen_width - 1, screen_height - 1, 0, solid,
                    LineKind::filled_box);
  draw_text(game.pc, game.assets.font, x - 1, notice_y + 1, text, shadow_colour);
  draw_text(game.pc, game.assets.font, x, notice_y, text, notice_colour);
}

bool take_fame_lock(Game& game, FileNameLock& lock) {
  const int bound_refreshes = int(fame_lock_wait_s * Pc::refresh_hz);
  for (int waited = 0;; ++waited) {
    if (lock.try_take_for(try_host_s)) return true;
    if (waited == quiet_refreshes) show_fame_notice(game, "Waiting for another game's save...");
    // The bound holds in the host's time too, where the machine runs faster (zorbsim).
    if (waited >= bound_refreshes && lock.refused_for_s() >= fame_lock_wait_s) return false;
    game.pc.wait_for_retrace();  // the window's events go on, its close among them
  }
}
