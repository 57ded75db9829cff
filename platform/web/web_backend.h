#pragma once
// The page's backend: the machine's clock is the page's clock, stopped while the page is
// hidden (a background tab costs nothing and comes back where it was); waits sleep in the
// browser's event loop, keys come from the page as PC scan codes, and the screen is handed
// to the page at every display refresh that passes.
#include <cstdint>

#include "platform/backend.h"
#include "platform/web/web_screen.h"

class WebBackend : public Backend {
 public:
  WebBackend(double start_time_of_day_s, Date date);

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

  double start_tod_s_;
  Date date_;
  WebScreen screen_;
  uint64_t shown_refresh_ = 0;
  int told_state_ = 0;  // bit 0 in play, bit 1 typing wanted, as last told
};

// A key as the page packs it: scan code, E0 flag at bit 8, down at bit 9, the layout's
// character at bits 16-23; `release_all_keys` when the page lost the focus.
struct PackedKey {
  static constexpr int none = -1, release_all_keys = -2;
};
