#pragma once
// Key input of the game (and the fades): one poll that never waits, and the buffer flush.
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

// One poll of the keys: 0 none, the character code, or minus the scan code of a two-byte
// key. An empty poll's pacing wait is handed back to the stepped routine that polls.
struct KeyPoll {
  int16_t key = 0;
  std::optional<double> wait_until_s;  // only with no key: go on at this time
};
KeyPoll poll_key_once(Pc& pc);
// Empties the BIOS keyboard ring; leaves the memory segment at the BIOS data area.
void flush_keyboard(Pc& pc);
// The wait for a key: done once a poll gave a code other than 0; `key` is then that code.
struct KeyWait {
  int16_t key = 0;
};
Step step(Pc& pc, KeyWait& wait);
// The repeat-rate set-up of start-up: 0xF3, the calibrating delay of 500 ms, then 0x00.
struct RepeatRateSetUp {
  enum class At : uint8_t { command, rate, done } at = At::command;
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::done, "the keyboard's set-up");
  }
};
Step step(Pc& pc, RepeatRateSetUp& set_up);
