#pragma once
// The test backend: virtual time that advances only when the program waits, keys from a
// script at given refreshes, and a hook at every refresh (screenshots, WAV, the frame cap).
// The same script, clock and date give the same run, byte for byte.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/headless/input_schedule.h"
#include "seam/backend.h"
#include "devices/keyboard.h"
#include "recording/recording.h"

// Thrown out of a wait when the frame budget is spent.
struct SimulationStopped {
  uint64_t refresh = 0;
};

// Thrown when a program run on virtual time broke off the handshake and host-clock programs
// are not allowed: "tallyr did not say hello within 10 s".
struct ChildLeftVirtualTime {
  std::string what;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(double start_time_of_day_s = 12 * 3600.0, Date date = {});

  double now_s() override { return now_s_; }
  void wait_until(MachinePort& machine, double t_s) override;
  double start_time_of_day_s() override { return start_tod_s_; }
  Date start_date() override { return date_; }
  // Keys scheduled for the refreshes still to come are delivered as before.
  bool resume_clock(double now_s, uint64_t refreshes, double start_time_of_day_s,
                    Date date) override;
  bool children_on_virtual_time() override { return child_key_waits; }
  double child_quiet_limit_s() override { return quiet_child_limit_s; }
  void child_on_host_clock(std::string_view program, std::string_view problem) override;

  // Key events delivered when refresh `refresh` happens (refreshes count from 1).
  void schedule(uint64_t refresh, const KeyEvent& key);
  // Any input, at its refresh: a key, every key let go, or an entry typed into the ring.
  void schedule(const MachineInput& input);
  // Told of every input as it is delivered (to record the run).
  std::function<void(const MachineInput& input)> on_input;
  // Called at every refresh, after that refresh's keys were delivered; the caller, who
  // owns the machine, looks at it there (screenshots, the WAV, checks).
  std::function<void(uint64_t refresh)> on_refresh;
  // A wait that would pass this refresh throws SimulationStopped (0: no limit).
  uint64_t last_refresh = 0;
  // With realtime set, waits also sleep on the host clock (for pacing measurements).
  bool realtime = false;
  // With child_key_waits set, a program run from the machine that speaks the key-wait
  // handshake moves virtual time only when it waits for a key: the same run however long
  // it takes on the host.
  bool child_key_waits = false;
  double quiet_child_limit_s = 10.0;  // child_quiet_limit_s()
  // Such a program that breaks off the handshake ends the run (ChildLeftVirtualTime) unless
  // host-clock programs are allowed; then it goes on by the host clock, and on_host_clock_child
  // is told, to say that this run may not repeat.
  bool allow_host_clock_children = false;
  std::function<void(const std::string& what)> on_host_clock_child;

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
