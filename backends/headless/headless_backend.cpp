/*
 * Moves virtual time forward one refresh at a time. At each refresh advance_to sets the clock,
 * hands the machine the inputs InputSchedule holds for it and calls on_refresh, then settles on
 * the asked time, which may fall between two refreshes.
 */
#include "backends/headless/headless_backend.h"

#include <chrono>
#include <thread>

#include "pc/machine_port.h"

namespace {

double host_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

HeadlessBackend::HeadlessBackend(double start_time_of_day_s, Date date)
    : start_tod_s_(start_time_of_day_s), date_(date) {}

void HeadlessBackend::schedule(uint64_t refresh, const KeyEvent& key) {
  schedule(MachineInput{refresh, MachineInputKind::key, key});
}

void HeadlessBackend::schedule(const MachineInput& input) { schedule_.add(input); }

bool HeadlessBackend::resume_clock(double now_s, uint64_t refreshes, double start_time_of_day_s,
                                   Date date) {
  now_s_ = now_s;
  refresh_ = refreshes;
  start_tod_s_ = start_time_of_day_s;
  date_ = date;
  // A negative origin is measured afresh at the next realtime refresh, so a jump in now_s_ causes
  // no long sleep.
  host_origin_s_ = -1;
  schedule_.resume_after(refreshes);
  return true;
}

void HeadlessBackend::deliver(MachinePort& machine, const MachineInput& input) {
  deliver_input(machine, input);
  if (on_input) on_input(input);
}

void HeadlessBackend::advance_to(MachinePort& machine, double t_s) {
  if (t_s <= now_s_) return;
  // Step through every refresh on the way, so keys and screenshots happen at their refresh.
  while (machine.refresh_time_s(refresh_ + 1) <= t_s) {
    const uint64_t next = refresh_ + 1;
    // Thrown before clock or count moves: with last_refresh 100, refresh 100 completes and 101
    // throws, carrying 100.
    if (last_refresh != 0 && next > last_refresh) throw SimulationStopped{refresh_};
    now_s_ = machine.refresh_time_s(next);
    refresh_ = next;
    if (realtime) {
      if (host_origin_s_ < 0) host_origin_s_ = host_seconds() - now_s_;
      const double wait = host_origin_s_ + now_s_ - host_seconds();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    // The span points into the schedule, so on_input must not add inputs during this loop.
    for (const MachineInput& input : schedule_.take(next)) deliver(machine, input);
    if (on_refresh) on_refresh(next);
  }
  now_s_ = t_s;
}
