#pragma once
// The clock of a machine stepped from outside: it moves only when the stepper moves it.
#include <functional>
#include <string_view>
#include <utility>

#include "seam/backend.h"

class MachineClock final : public Backend {
 public:
  // children_on_virtual_time: programs the machine runs get virtual time at their key
  // waits (key_wait_handshake.h), so a run is the same whatever the host's speed.
  MachineClock(double start_time_of_day_s, Date date, bool children_on_virtual_time = false)
      : start_tod_s_(start_time_of_day_s),
        date_(date),
        children_on_virtual_time_(children_on_virtual_time) {}

  double now_s() override { return now_s_; }
  double start_time_of_day_s() override { return start_tod_s_; }
  Date start_date() override { return date_; }
  bool children_on_virtual_time() override { return children_on_virtual_time_; }
  double child_quiet_limit_s() override { return child_quiet_limit_s_; }
  // A program that broke off the handshake: told to on_child_host_clock, which may throw
  // (out of the step that runs it); when it returns, or with none, the program goes on by
  // the host clock.
  void child_on_host_clock(std::string_view program, std::string_view problem) override {
    if (on_child_host_clock_) on_child_host_clock_(program, problem);
  }
  void set_child_quiet_limit_s(double limit_s) { child_quiet_limit_s_ = limit_s; }
  void on_child_host_clock(
      std::function<void(std::string_view program, std::string_view problem)> handler) {
    on_child_host_clock_ = std::move(handler);
  }

  bool resume_clock(double now_s, uint64_t /*refreshes*/, double start_time_of_day_s,
                    Date date) override {
    now_s_ = now_s;  // the stepper keeps the refreshes itself
    start_tod_s_ = start_time_of_day_s;
    date_ = date;
    return true;
  }

  void set_now_s(double t_s) { now_s_ = t_s; }

 private:
  double now_s_ = 0;
  double start_tod_s_;
  Date date_;
  bool children_on_virtual_time_;
  double child_quiet_limit_s_ = 10.0;
  std::function<void(std::string_view, std::string_view)> on_child_host_clock_;
};
