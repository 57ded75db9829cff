#pragma once
// The page's side of a machine stepped from the page's timer: keys from the page as PC scan
// codes through the player's bindings, the pause (the page's clock stands while a key has
// paused the game), the screen handed to the page at each refresh the machine reaches, and
// what the touch controls follow. It never waits: the page calls in, and it returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backends/web/web_screen.h"
#include "devices/display.h"
#include "recording/recording.h"
#include "settings/player_keys.h"

class MachinePort;

class WebBackend {
 public:
  // settings_path: the player's settings file (zorbalon.cfg), whose keys count in play; read
  // now, and again whenever the page says it changed.
  explicit WebBackend(std::string settings_path);

  // Hands the keys the page has queued to the machine, which stands at refresh `refresh`.
  // Whether a pause key holds the game now: the page's clock then stands, and nothing is
  // stepped.
  bool deliver_keys(MachinePort& machine, uint64_t refresh);
  // The machine has reached refresh `refresh`: its screen goes to the page.
  void refresh_reached(MachinePort& machine, uint64_t refresh);
  // Shows the screen as it is now, whole (the last picture, once the program has ended).
  void show_now(MachinePort& machine);

  // Told of every input as it enters the machine (a recording writes them down).
  std::function<void(const MachineInput&)> on_input;

 private:
  // Tells the page when play or the name entry begins or ends.
  void tell_machine_state(const MachinePort& machine);
  static KeyEvent unpacked(int packed);
  // The player's keys from the settings file; what it could not read is told to the page.
  void read_settings();
  void pause_began(MachinePort& machine);
  void pause_ended(MachinePort& machine, MachineKeys& keys);

  WebScreen screen_;
  uint64_t shown_refresh_ = 0;
  int told_state_ = 0;  // bit 0 in play, bit 1 typing wanted, as last told
  std::string settings_path_;
  PlayerKeys keys_;
  bool settings_changed_ = false;  // while paused: read once the pause is over
  std::unique_ptr<Display> pause_picture_ = std::make_unique<Display>();
};

// A key as the page packs it: scan code, E0 flag at bit 8, down at bit 9, the layout's
// character at bits 16-23; `release_all_keys` when the page lost the focus,
// `settings_changed` when the player saved the settings file.
struct PackedKey {
  static constexpr int none = -1, release_all_keys = -2, settings_changed = -3;
};
