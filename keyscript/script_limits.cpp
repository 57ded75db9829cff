/*
 * Refuses a script over the size limits by throwing ScriptLimitError, naming the limit; a value
 * equal to the limit passes.
 */
#include "keyscript/script_limits.h"

void check_script_bytes(uint64_t bytes) {
  if (bytes > max_script_bytes)
    throw ScriptLimitError{"the script is longer than " + std::to_string(max_script_bytes) +
                           " bytes"};
}

void check_script_events(size_t events) {
  if (events > max_script_events)
    throw ScriptLimitError{"the script has more than " + std::to_string(max_script_events) +
                           " key events"};
}
