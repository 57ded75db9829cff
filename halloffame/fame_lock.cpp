#include "halloffame/fame_lock.h"

#include "assets/text.h"
#include "dos/file_name_lock.h"
#include "host/host_services.h"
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

FameLockTry try_fame_lock(Game& game, FameLockWait& wait, FileNameLock& lock) {
  const int bound_refreshes = int(fame_lock_wait_s * Pc::refresh_hz);
  lock.carry_first_refusal(wait.first_refusal_ns);
  const bool taken = lock.try_take_for(try_host_s);
  wait.first_refusal_ns = lock.first_refusal_ns();
  // The bound holds in the host's time too, where the machine runs faster (zorbsim).
  const HostServices::LockTry answer =
      game.pc.host().answer_lock_try({taken, !taken && lock.refused_for_s() >= fame_lock_wait_s});
  if (answer.taken) return FameLockTry::taken;
  if (wait.waited_refreshes == quiet_refreshes)
    show_fame_notice(game, "Waiting for another game's save...");
  if (wait.waited_refreshes >= bound_refreshes && answer.held_past_bound)
    return FameLockTry::given_up;
  ++wait.waited_refreshes;
  return FameLockTry::try_at_next_refresh;  // the window's events go on, its close among them
}
