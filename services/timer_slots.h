#pragma once
// Timer slots: several independent interval timers, polled, measured by clock_seconds.
#include <cstdint>
#include <vector>

class Pc;

constexpr float SLOT_SENTINEL = -999.0f;

// The game's slots by use. Slots are shared by number, not owned: two users of one slot
// with different intervals restart each other, which the game relies on.
namespace timer_slot {
constexpr int16_t march = 1;
constexpr int16_t bomb_drop = 2;         // the three bombs share it
constexpr int16_t ship_pass = 3;         // the frame loop's and the title screen's
constexpr int16_t cannon_explosion = 3;  // so losing a cannon delays the next ship
constexpr int16_t ship_animation = 4;
constexpr int16_t ship_tune = 5;
constexpr int16_t get_ready_blink = 5;
constexpr int16_t get_ready_time = 6;
constexpr int16_t fame_time_out = 6;
constexpr int16_t highest = 6;  // start-up creates slots 0 to this one
}  // namespace timer_slot

struct TimerSlots {
  std::vector<int16_t> slot_armed;
  std::vector<float> slot_interval;
  std::vector<float> slot_start;
};

// 1 when the slot's interval has passed (the slot is then disarmed), else 0.
int16_t interval_elapsed(Pc& pc, TimerSlots& slots, int16_t slot, float seconds);
