/*
 * Finds the headless backend behind a Pc by its run-time type, then moves its virtual clock and
 * ends the wait.
 */
#include "tests/support/step_driver.h"

#include <stdexcept>

HeadlessBackend& headless_clock(Pc& pc) {
  auto* clock = dynamic_cast<HeadlessBackend*>(&pc.backend());
  if (!clock) throw std::logic_error("the routine's Pc is not on the headless backend");
  return *clock;
}

void advance_to(Pc& pc, double t_s) {
  headless_clock(pc).advance_to(pc.port(), t_s);
  pc.wait_ended();
}
