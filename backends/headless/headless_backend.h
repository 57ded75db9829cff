#pragma once
// The tests' and benches' clock for a routine stepped on a bare Pc: virtual time that moves
// only when the driver moves it to where the routine's step waits (advance_to), keys from a
// script at given refreshes, and a hook at every refresh (pictures, sound, the frame cap).
// The same script, clock and date give the same run, byte for byte. (zorbsim steps the
// ZorbalonMachine instead.)
#include <cstdint>
#include <functional>

#include "backends/headless/input_schedule.h"
#include "seam/backend.h"
#include "devices/keyboard.h"
#include "recording/recording.h"

class MachinePort;

// Thrown out of a wait when the frame budget is spent.
struct SimulationStopped {
  uint64_t refresh = 0;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(double start_time_of_day_s = 12 * 3600.0, Date date = {});

  double now_s() override { return now_s_; }
  double start_time_of_day_s() override { return start_tod_s_; }
  Date start_date() override { return date_; }
  // Keys scheduled for the refreshes still to come are delivered as before.
  bool resume_clock(double now_s, uint64_t refreshes, double start_time_of_day_s,
                    Date date) override;
  bool children_on_virtual_time() override { return child_key_waits; }

  // Key events delivered when refresh `refresh` happens (refreshes count from 1).
  void schedule(uint64_t refresh, const KeyEvent& key);
  // Any input, at its refresh: a key, every key let go, or an entry typed into the ring.
  void schedule(const MachineInput& input);
  // Told of every input as it is delivered (to record the run).
  std::function<void(const MachineInput& input)> on_input;
  // Called at every refresh, after that refresh's keys were delivered; the caller, who
  // owns the machine, looks at it there (screenshots, the WAV, checks).
  std::function<void(uint64_t refresh)> on_refresh;
  // Moves machine time to t_s, through every refresh on the way: that refresh's keys are
  // delivered, then on_refresh is called. Nothing when t_s is not ahead.
  void advance_to(MachinePort& machine, double t_s);
  // An advance that would pass this refresh throws SimulationStopped (0: no limit).
  uint64_t last_refresh = 0;
  // With realtime set, an advance also sleeps on the host clock (for pacing measurements).
  bool realtime = false;
  // With child_key_waits set, a program run from the machine that speaks the key-wait
  // handshake moves virtual time only when it waits for a key: the same run however long
  // it takes on the host.
  bool child_key_waits = false;

  uint64_t refreshes_passed() const { return refresh_; }

 private:
  void deliver(MachinePort& machine, const MachineInput& input);

  double now_s_ = 0;
  double start_tod_s_;
  Date date_;
  uint64_t refresh_ = 0;
  InputSchedule schedule_;
  double host_origin_s_ = -1;
};
