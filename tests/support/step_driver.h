#pragma once
// How a test drives a stepped routine (seam/step.h) on a bare Pc: to its end, moving the
// headless backend's virtual clock to wherever each step waits, with that refresh's keys
// and hooks on the way. Nothing in the game waits by itself; this is the test's clock.
#include <utility>

#include "backends/headless/headless_backend.h"
#include "pc/pc.h"
#include "seam/step.h"

// The Pc's backend as the headless clock it is in a test (a test error where it is not).
HeadlessBackend& headless_clock(Pc& pc);
// Machine time moved to t_s (nothing when it is not ahead), then what the end of every
// wait does: the idle polls forgotten, key repeats caught up.
void advance_to(Pc& pc, double t_s);
inline void idle_s(Pc& pc, double seconds) { advance_to(pc, pc.now_s() + seconds); }
// To the next display refresh.
inline void next_refresh(Pc& pc) { advance_to(pc, pc.next_retrace_s()); }

template <class StepOnce>
void drive(Pc& pc, StepOnce&& step_once) {
  for (Step s = step_once(); !s.done(); s = step_once()) advance_to(pc, s.until_s());
}
