#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "pc/machine_port.h"
#include "backends/picture/pause_picture.h"
#include "backends/picture/picture.h"
#include "settings/player_settings_file.h"

namespace {

EM_JS(double, zorb_machine_ms, (), { return Module.zorb.machineMs(); });
EM_JS(int, zorb_next_key, (), { return Module.zorb.nextKey(); });
// The machine paused by a key or going on: the page stops its clock and the speaker.
EM_JS(void, zorb_hold, (int on), { Module.zorb.hold(on); });
// For the page's pacing figures: display refresh `refresh` was noticed now.
EM_JS(void, zorb_refresh_passed, (double refresh), { Module.zorb.refreshPassed(refresh); });
// What the page's touch controls follow: a game in play, typed text read (the name entry).
EM_JS(void, zorb_machine_state, (int in_play, int typing),
      { Module.zorb.machineState(!!in_play, !!typing); });
// Returns at machine time `machine_ms`, or sooner when a key arrives; while the clock is
// stopped, only when a key arrives.
EM_ASYNC_JS(void, zorb_sleep_until, (double machine_ms),
            { await Module.zorb.sleepUntil(machine_ms); });
// What could not be read of the settings file, a line each.
EM_JS(void, zorb_settings_read, (const char* problems),
      { Module.zorb.settingsRead(UTF8ToString(problems)); });

}  // namespace

WebBackend::WebBackend(double start_time_of_day_s, Date date, std::string settings_path)
    : start_tod_s_(start_time_of_day_s), date_(date), settings_path_(std::move(settings_path)) {
  read_settings();
}

void WebBackend::read_settings() {
  // As the window reads it; a missing file is the defaults, and is not written here.
  const LoadedSettings loaded = load_player_settings(settings_path_, WindowChoices{});
  std::string problems;
  for (const std::string& message : loaded.messages) problems += message + "\n";
  keys_ = PlayerKeys(loaded.settings.keys);
  zorb_settings_read(problems.c_str());
}

double WebBackend::now_s() { return zorb_machine_ms() / 1000.0; }

KeyEvent WebBackend::unpacked(int packed) {
  KeyEvent key;
  key.scan_code = uint8_t(packed & 0xFF);
  key.extended = (packed >> 8) & 1;
  key.down = (packed >> 9) & 1;
  key.layout_character = char((packed >> 16) & 0x7F);
  key.layout_shifted = char((packed >> 23) & 0x7F);
  return key;
}

void WebBackend::deliver_keys(MachinePort& machine) {
  for (int packed = zorb_next_key(); packed != PackedKey::none; packed = zorb_next_key()) {
    if (packed == PackedKey::release_all_keys || packed == PackedKey::settings_changed) {
      keys_.release_all(machine);
      if (packed == PackedKey::settings_changed) read_settings();
      continue;
    }
    keys_.key_event(machine, unpacked(packed));
    if (keys_.paused()) hold_while_paused(machine);
  }
}

void WebBackend::hold_while_paused(MachinePort& machine) {
  zorb_hold(1);
  draw_pause_picture(machine.display(), *pause_picture_, PauseCause::key);
  screen_.show(*pause_picture_, text_cursor_on(shown_refresh_), true);
  while (keys_.paused()) {
    const int packed = zorb_next_key();
    if (packed == PackedKey::none) {
      zorb_sleep_until(0);  // the clock stands: until a key comes
    } else if (packed == PackedKey::settings_changed) {
      settings_changed_ = true;                          // new keys would forget the pause
    } else if (packed != PackedKey::release_all_keys) {  // none is held now anyway
      keys_.key_event(machine, unpacked(packed));
    }
  }
  // Whatever the keys did meanwhile, none of them is held now.
  keys_.release_all(machine);
  if (std::exchange(settings_changed_, false)) read_settings();
  zorb_hold(0);
  screen_.show(machine.display(), text_cursor_on(shown_refresh_), true);
}

void WebBackend::show_now(MachinePort& machine) {
  shown_refresh_ = std::max(shown_refresh_, machine.refresh_index(now_s()));
  screen_.show(machine.display(), text_cursor_on(shown_refresh_), true);
}

void WebBackend::tell_machine_state(const MachinePort& machine) {
  const int state = (machine.game_in_play() ? 1 : 0) | (machine.typing_wanted() ? 2 : 0);
  if (state == told_state_) return;
  told_state_ = state;
  zorb_machine_state(state & 1, state & 2);
}

void WebBackend::wait_until(MachinePort& machine, double t_s) {
  for (;;) {
    deliver_keys(machine);
    tell_machine_state(machine);
    const double now = now_s();
    const uint64_t refresh = machine.refresh_index(now);
    if (refresh > shown_refresh_) {
      shown_refresh_ = refresh;
      zorb_refresh_passed(double(refresh));
      screen_.show(machine.display(), text_cursor_on(refresh));
    }
    if (now >= t_s) return;
    // The game runs again only when this wait ends: a wait past the next refresh leaves the
    // screen as that refresh will show it, so the page gets it now, while the refresh is
    // still to come, as a monitor would scan it out (a touch or a key seen a refresh sooner).
    const uint64_t next = shown_refresh_ + 1;
    if (t_s >= machine.refresh_time_s(next))
      screen_.show(machine.display(), text_cursor_on(next));
    zorb_sleep_until(std::min(t_s, machine.refresh_time_s(next)) * 1000.0);
  }
}
