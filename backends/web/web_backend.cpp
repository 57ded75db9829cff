#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <utility>

#include "backends/picture/pause_picture.h"
#include "backends/picture/picture.h"
#include "pc/machine_port.h"
#include "settings/player_settings_file.h"

namespace {

EM_JS(int, zorb_next_key, (), { return Module.zorb.nextKey(); });
// The machine paused by a key or going on: the page stops its clock and the speaker.
EM_JS(void, zorb_hold, (int on), { Module.zorb.hold(on); });
// For the page's pacing figures: display refresh `refresh` was reached now.
EM_JS(void, zorb_refresh_passed, (double refresh), { Module.zorb.refreshPassed(refresh); });
// What the page's touch controls follow: a game in play, typed text read (the name entry).
EM_JS(void, zorb_machine_state, (int in_play, int typing),
      { Module.zorb.machineState(!!in_play, !!typing); });
// What could not be read of the settings file, a line each.
EM_JS(void, zorb_settings_read, (const char* problems),
      { Module.zorb.settingsRead(UTF8ToString(problems)); });

// The machine's keys, with each input that enters told on its way, at the refresh the
// machine stands at.
class ToldKeys : public MachineKeys {
 public:
  ToldKeys(MachinePort& machine, uint64_t refresh,
           const std::function<void(const MachineInput&)>& told)
      : machine_(machine), refresh_(refresh), told_(told) {}
  void key_event(const KeyEvent& key) override {
    machine_.key_event(key);
    if (told_) told_({refresh_, MachineInputKind::key, key});
  }
  void release_all_keys() override {
    machine_.release_all_keys();
    if (told_) told_({refresh_, MachineInputKind::release_all, {}});
  }
  bool game_in_play() const override { return machine_.game_in_play(); }

 private:
  MachinePort& machine_;
  uint64_t refresh_;
  const std::function<void(const MachineInput&)>& told_;
};

}  // namespace

WebBackend::WebBackend(std::string settings_path) : settings_path_(std::move(settings_path)) {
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

KeyEvent WebBackend::unpacked(int packed) {
  KeyEvent key;
  key.scan_code = uint8_t(packed & 0xFF);
  key.extended = (packed >> 8) & 1;
  key.down = (packed >> 9) & 1;
  key.layout_character = char((packed >> 16) & 0x7F);
  key.layout_shifted = char((packed >> 23) & 0x7F);
  return key;
}

bool WebBackend::deliver_keys(MachinePort& machine, uint64_t refresh) {
  ToldKeys keys(machine, refresh, on_input);
  for (int packed = zorb_next_key(); packed != PackedKey::none; packed = zorb_next_key()) {
    const bool was_paused = keys_.paused();
    if (packed == PackedKey::settings_changed && was_paused) {
      settings_changed_ = true;  // new keys would forget the pause
    } else if (packed == PackedKey::release_all_keys || packed == PackedKey::settings_changed) {
      keys_.release_all(keys);  // while paused none is held anyway
      if (packed == PackedKey::settings_changed) read_settings();
    } else {
      keys_.key_event(keys, unpacked(packed));
    }
    if (!was_paused && keys_.paused()) pause_began(machine);
    if (was_paused && !keys_.paused()) pause_ended(machine, keys);
  }
  tell_machine_state(machine);
  return keys_.paused();
}

void WebBackend::pause_began(MachinePort& machine) {
  zorb_hold(1);
  draw_pause_picture(machine.display(), *pause_picture_, PauseCause::key);
  screen_.show(*pause_picture_, text_cursor_on(shown_refresh_), true);
}

void WebBackend::pause_ended(MachinePort& machine, MachineKeys& keys) {
  // Whatever the keys did meanwhile, none of them is held now.
  keys_.release_all(keys);
  if (std::exchange(settings_changed_, false)) read_settings();
  zorb_hold(0);
  screen_.show(machine.display(), text_cursor_on(shown_refresh_), true);
}

void WebBackend::show_now(MachinePort& machine) {
  screen_.show(machine.display(), text_cursor_on(shown_refresh_), true);
}

void WebBackend::tell_machine_state(const MachinePort& machine) {
  const int state = (machine.game_in_play() ? 1 : 0) | (machine.typing_wanted() ? 2 : 0);
  if (state == told_state_) return;
  told_state_ = state;
  zorb_machine_state(state & 1, state & 2);
}

void WebBackend::refresh_reached(MachinePort& machine, uint64_t refresh) {
  shown_refresh_ = refresh;
  zorb_refresh_passed(double(refresh));
  screen_.show(machine.display(), text_cursor_on(refresh));
  tell_machine_state(machine);
}
