#include "machine/refresh_stepper.h"

#include <cstring>

#include "pc/pc.h"

void RefreshStepper::step(std::span<const KeyEvent> keys,
                          const std::function<Step()>& program_step) {
  run_refresh(keys, program_step);
  advance();
}

void RefreshStepper::run_refresh(std::span<const KeyEvent> keys,
                                 const std::function<Step()>& program_step) {
  for (const KeyEvent& key : keys) pc_.keyboard_event(key);
  const double next_refresh_s = pc_.refresh_time_s(state_.refresh + 1);
  while (!state_.done && state_.wake_s < next_refresh_s) {
    // A wait for a time already passed takes none, but still ends as a wait does.
    if (state_.wake_s > clock_.now_s()) clock_.set_now_s(state_.wake_s);
    if (state_.started) pc_.wait_ended();
    state_.started = true;
    const Step s = program_step();
    if (s.done())
      state_.done = true;
    else
      state_.wake_s = s.until_s();
  }
}

void RefreshStepper::advance() {
  clock_.set_now_s(pc_.refresh_time_s(state_.refresh + 1));
  state_.refresh += 1;
}

void RefreshStepper::restore(const StepperState& state) {
  // Byte for byte, padding too: the state is saved as its bytes.
  std::memcpy(&state_, &state, sizeof state_);
  clock_.set_now_s(pc_.refresh_time_s(state.refresh));
}
