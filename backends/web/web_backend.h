#pragma once
// The page's backend: the machine's clock is the page's clock, stopped while the page is
// hidden (a background tab costs nothing and comes back where it was) and while a key has
// paused the game; waits sleep in the browser's event loop, keys come from the page as PC
// scan codes, and the screen is handed to the page at every display refresh that passes.
#include <cstdint>
#include <memory>
#include <string>

#include "seam/backend.h"
#include "devices/display.h"
#include "settings/player_keys.h"
#include "backends/web/web_screen.h"

class WebBackend : public Backend {
 public:
  // settings_path: the player's settings file (zorbalon.cfg), whose keys count in play; read
  // now, and again whenever the page says it changed.
  WebBackend(double start_time_of_day_s, Date date, std::string settings_path);

  double now_s() override;
  void wait_until(MachinePort& machine, double t_s) override;
  double start_time_of_day_s() override { return start_tod_s_; }
  Date start_date() override { return date_; }

  // Shows the screen as it is now (the last picture, once the program has ended).
  void show_now(MachinePort& machine);

 private:
  void deliver_keys(MachinePort& machine);
  // Tells the page when play or the name entry begins or ends.
  void tell_machine_state(const MachinePort& machine);
  static KeyEvent unpacked(int packed);
  // The player's keys from the settings file; what it could not read is told to the page.
  void read_settings();
  // Paused by a key: the clock stands, the page shows the screen dimmed with how to go on,
  // until a pause key goes on.
  void hold_while_paused(MachinePort& machine);

  double start_tod_s_;
  Date date_;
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
