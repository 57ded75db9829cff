#pragma once
// Key input of the game (and the fades): one non-blocking poll and the buffer flush.
#include <cstdint>
#include <optional>

#include "seam/record_check.h"
#include "seam/step.h"

class Pc;

// The codes the game gives a meaning to: a character code, or minus a scan code.
namespace key_code {
constexpr int16_t none = 0;
constexpr int16_t backspace = 8;
constexpr int16_t enter = 13;
constexpr int16_t esc = 27;
constexpr int16_t space = 32;
constexpr int16_t up = -72;
constexpr int16_t left = -75;
constexpr int16_t down = -80;
}  // namespace key_code

// 0 none, the character code, or minus the scan code of a two-byte key.
int16_t poll_key(Pc& pc);
// poll_key for a stepped routine: an empty poll's pacing wait is handed back, not slept.
struct KeyPoll {
  int16_t key = 0;
  std::optional<double> wait_until_s;  // only with no key: go on at this time
};
KeyPoll poll_key_once(Pc& pc);
// Empties the BIOS keyboard ring; leaves the memory segment at the BIOS data area.
void flush_keyboard(Pc& pc);
// Calls poll_key until it gives a code other than 0, and returns that code.
int16_t wait_for_key(Pc& pc);
// wait_for_key as a stepped routine: done once a key came; `key` is then its code.
struct KeyWait {
  int16_t key = 0;
};
Step step(Pc& pc, KeyWait& wait);
// The repeat-rate set-up of start-up: 0xF3, the calibrating delay_ms(500), 0x00.
void set_fastest_repeat_rate(Pc& pc);
// The same as a stepped routine: the command byte sent, the rate byte after the delay.
struct RepeatRateSetUp {
  enum class At : uint8_t { command, rate, done } at = At::command;
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::done, "the keyboard's set-up");
  }
};
Step step(Pc& pc, RepeatRateSetUp& set_up);
