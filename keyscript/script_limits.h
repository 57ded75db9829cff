#pragma once
// How big a key script may be. A script is read whole and every key event kept until the
// run ends, so a runaway script is refused before the run starts instead of eating memory.
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr uint64_t max_script_bytes = 16 * 1024 * 1024;
// A `type` line makes two to four events a character: this allows hours of busy play.
inline constexpr size_t max_script_events = 4'000'000;

struct ScriptLimitError {
  std::string message;
};

// Throws ScriptLimitError when a script of `bytes` bytes is too long to read.
void check_script_bytes(uint64_t bytes);
// Throws ScriptLimitError when a script would hold `events` key events.
void check_script_events(size_t events);
