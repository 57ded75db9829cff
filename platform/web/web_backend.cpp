/*
 * Runs the machine on the page's clock, with keys, time and sleep passing through calls on
 * Module.zorb. The wait loop does the regular work: each turn delivers queued keys, reports a
 * changed state, shows a newly reached refresh and then sleeps if time is left. An immediate
 * redraw records its refresh number too, so the loop does not show that refresh again.
 */
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/machine_port.h"

namespace {

EM_JS(double, zorb_machine_ms, (), { return Module.zorb.machineMs(); });
EM_JS(int, zorb_next_key, (), { return Module.zorb.nextKey(); });
// For the page's pacing figures: display refresh `refresh` was noticed now.
EM_JS(void, zorb_refresh_passed, (double refresh), { Module.zorb.refreshPassed(refresh); });
// What the page's touch controls follow: a game in play, typed text read (the name entry).
EM_JS(void, zorb_machine_state, (int in_play, int typing),
      { Module.zorb.machineState(!!in_play, !!typing); });
// Returns at machine time `machine_ms`, or sooner when a key arrives.
EM_ASYNC_JS(void, zorb_sleep_until, (double machine_ms),
            { await Module.zorb.sleepUntil(machine_ms); });

}  // namespace

WebBackend::WebBackend(double start_time_of_day_s, Date date)
    : start_tod_s_(start_time_of_day_s), date_(date) {}

double WebBackend::now_s() { return zorb_machine_ms() / 1000.0; }

void WebBackend::deliver_keys(MachinePort& machine) {
  for (int packed = zorb_next_key(); packed != PackedKey::none; packed = zorb_next_key()) {
    if (packed == PackedKey::release_all_keys) {
      machine.release_all_keys();
      continue;
    }
    // For example, 0x20E1021E unpacks to scan code 0x1E, not extended, down, with 'a' plain and
    // 'A' shifted.
    KeyEvent key;
    key.scan_code = uint8_t(packed & 0xFF);
    key.extended = (packed >> 8) & 1;
    key.down = (packed >> 9) & 1;
    key.layout_character = char((packed >> 16) & 0x7F);
    key.layout_shifted = char((packed >> 23) & 0x7F);
    machine.key_event(key);
  }
}

void WebBackend::show_now(MachinePort& machine) {
  shown_refresh_ = std::max(shown_refresh_, machine.refresh_index(now_s()));
  screen_.show(machine.display(), text_cursor_on(shown_refresh_), true);
}

void WebBackend::tell_machine_state(const MachinePort& machine) {
  const int state = (machine.game_in_play() ? 1 : 0) | (machine.typing_wanted() ? 2 : 0);
  if (state == told_state_) return;
  told_state_ = state;
  // The second flag arrives as 0 or 2; the script's !! makes it a boolean.
  zorb_machine_state(state & 1, state & 2);
}

void WebBackend::wait_until(MachinePort& machine, double t_s) {
  for (;;) {
    deliver_keys(machine);
    tell_machine_state(machine);
    const double now = now_s();
    const uint64_t refresh = machine.refresh_index(now);
    // Only the newest refresh is shown after a gap: going from 10 to 14 draws once.
    if (refresh > shown_refresh_) {
      shown_refresh_ = refresh;
      zorb_refresh_passed(double(refresh));
      screen_.show(machine.display(), text_cursor_on(refresh));
    }
    // Tested after keys and picture, so a wait already due still handles both once.
    if (now >= t_s) return;
    zorb_sleep_until(std::min(t_s, machine.refresh_time_s(shown_refresh_ + 1)) * 1000.0);
  }
}
