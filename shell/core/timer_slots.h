#pragma once
// Timer slots: several independent interval timers, polled, measured by clock_seconds.
#include <cstdint>
#include <vector>

class Pc;

constexpr float SLOT_SENTINEL = -999.0f;

struct TimerSlots {
  std::vector<int16_t> slot_armed;
  std::vector<float> slot_interval;
  std::vector<float> slot_start;
};

// 1 when the slot's interval has passed (the slot is then disarmed), else 0.
int16_t interval_elapsed(Pc& pc, TimerSlots& slots, int16_t slot, float seconds);
