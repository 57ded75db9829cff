#pragma once
// The test backend: virtual time that advances only when the program waits, keys from a
// script at given refreshes, and a hook at every refresh (screenshots, WAV, the frame cap).
// The same script, clock and date give the same run, byte for byte.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"

// Thrown out of a wait when the frame budget is spent.
struct SimulationStopped {
  uint64_t refresh = 0;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(double start_time_of_day_s = 12 * 3600.0, Date date = {});

  double now_s() override { return now_s_; }
  void wait_until(MachinePort& machine, double t_s) override;
  double start_time_of_day_s() override { return start_tod_s_; }
  Date start_date() override { return date_; }

  // Key events delivered when refresh `refresh` happens (refreshes count from 1).
  void schedule(uint64_t refresh, const KeyEvent& key);
  // Called at every refresh, after that refresh's keys were delivered; the caller, who
  // owns the machine, looks at it there (screenshots, the WAV, checks).
  std::function<void(uint64_t refresh)> on_refresh;
  // A wait that would pass this refresh throws SimulationStopped (0: no limit).
  uint64_t last_refresh = 0;
  // With realtime set, waits also sleep on the host clock (for pacing measurements).
  bool realtime = false;

  uint64_t refreshes_passed() const { return refresh_; }

 private:
  double now_s_ = 0;
  double start_tod_s_;
  Date date_;
  uint64_t refresh_ = 0;
  std::multimap<uint64_t, KeyEvent> keys_;
  double host_origin_s_ = -1;
};
