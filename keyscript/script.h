#pragma once
// zorbsim's key scripts: "REFRESH VERB [ARG]" lines, REFRESH absolute or "+N".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/keyboard.h"

struct ScriptEvent {
  uint64_t refresh = 0;
  KeyEvent key;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses a whole script; throws ScriptError naming the line on anything malformed, and
// ScriptLimitError (script_limits.h) on a script with too many events.
std::vector<ScriptEvent> parse_script(std::string_view text);
// The key events of one named key ("a", "space", "f1", "rctrl", "capslock" ...), of a
// character typed on a US keyboard ("A" is Shift and a), or of a key with modifiers held
// ("shift+a", "ctrl+c", "ralt+space"); empty when unknown or longer than max_key_name_length.
std::vector<KeyEvent> key_named(std::string_view name, bool down);

// Every modifier at once with the longest key is 41 characters.
constexpr size_t max_key_name_length = 64;
constexpr uint64_t max_script_refresh = 100'000'000;  // about 16 days of play
