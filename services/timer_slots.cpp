/*
 * Polls interval timers kept by slot number: a call with a new interval starts the slot, and later
 * calls compare the clock with that start.
 */
#include "services/timer_slots.h"

#include <cmath>

#include "pc/pc.h"

int16_t interval_elapsed(Pc& pc, TimerSlots& slots, int16_t slot, float seconds) {
  // The sentinel recreates slots 0 to `slot`, all disarmed, and then arms this one at -999.
  if (seconds == SLOT_SENTINEL && slot >= 0) {
    slots.slot_armed.assign(size_t(slot) + 1, 0);
    slots.slot_interval.assign(size_t(slot) + 1, 0.0f);
    slots.slot_start.assign(size_t(slot) + 1, 0.0f);
  }
  if (slot < 0 || size_t(slot) >= slots.slot_armed.size()) raise_error("Subscript out of range");
  const size_t i = size_t(slot);
  if (seconds != slots.slot_interval[i]) slots.slot_armed[i] = 0;
  if (slots.slot_armed[i] == 0) {
    slots.slot_start[i] = pc.clock_seconds();
    slots.slot_armed[i] = 1;
    slots.slot_interval[i] = seconds;
    return 0;
  }
  const float elapsed = std::fabs(pc.clock_seconds() - slots.slot_start[i]);
  if (elapsed >= seconds) {
    slots.slot_armed[i] = 0;
    return 1;
  }
  return 0;
}
