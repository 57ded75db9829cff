#pragma once
// Steps a program one display refresh at a time: the keys of the refresh the machine stands
// at go in, the program runs (resumed at each of its waits that ends before the next
// refresh) and the machine then stands at the next refresh, its screen and speaker ready to
// read. The same keys at the same refreshes give the same run as the blocking program gave
// on the headless backend (the tests' blessed runs), whose refresh N was this stepper's N.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "devices/keyboard.h"
#include "machine/machine_clock.h"
#include "seam/record_check.h"
#include "seam/step.h"

class Pc;

// Where the stepper stands: saved with the machine.
struct StepperState {
  uint64_t refresh = 0;  // 0 at power-on
  double wake_s = 0;     // when the program goes on
  bool started = false;
  bool done = false;
  // Saved as its bytes (ZorbalonMachine's PROG): spare bytes of its own in place of padding,
  // which copies need not keep, so a save, load and save again give the same bytes.
  std::array<uint8_t, 6> spare{};
  // Against the machine's clock, saved beside it: at `clock_refreshes`, time `now_s`.
  bool valid(RecordCheck& check, uint64_t clock_refreshes, double now_s) const {
    return check.that(is_bool_byte(started) && is_bool_byte(done) && refresh == clock_refreshes &&
                          std::isfinite(wake_s) && (done || wake_s >= now_s),
                      "the stepper");
  }
};
static_assert(sizeof(StepperState) == 8 + 8 + 2 + 6, "no padding");

class RefreshStepper {
 public:
  RefreshStepper(Pc& pc, MachineClock& clock) : pc_(pc), clock_(clock) {}

  // One refresh: `keys` enter now, then `program_step` is called as long as the program
  // wakes before the next refresh. An error thrown by the program leaves the stepper where
  // it was stopped, for the caller to see.
  void step(std::span<const KeyEvent> keys, const std::function<Step()>& program_step);
  // step() in its two halves, for a run that ends inside a refresh: run_refresh enters the
  // keys and runs the program, leaving the clock where the program last woke (before the
  // next refresh); advance then moves the machine on to the next refresh.
  void run_refresh(std::span<const KeyEvent> keys, const std::function<Step()>& program_step);
  void advance();

  const StepperState& state() const { return state_; }
  void restore(const StepperState& state);

 private:
  Pc& pc_;
  MachineClock& clock_;
  StepperState state_;
};
