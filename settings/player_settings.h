#pragma once
// The player's settings file: keys of their own for play, and how the window shows the
// game. A plain text file in the player's folder, read at every start; the window's
// choices made on the command line are written back into it, the rest left as it was.
//
//   # a comment, to the end of the line
//   left = left a        keys that move the cannon left in play, as Alt does
//   right = right d      ... right, as Ctrl does
//   fire = up            ... that fire, as Space does (an empty value binds none)
//   scale = 2            the window opens at 2 x 320 x 240 (empty: the largest that fits)
//   fullscreen = no      yes: the window opens full screen
//   scaling = sharp      sharp: 4:3 at any size; integer: whole multiples, black borders
//
// A line that cannot be read is left out with a message, and the rest still counts.
#include <string>
#include <string_view>
#include <vector>

#include "settings/key_bindings.h"

inline constexpr std::string_view player_settings_file_name = "zorbalon.cfg";

enum class WindowScaling : uint8_t {
  sharp,    // the 4:3 picture filling the window, sharp at any size
  integer,  // whole multiples of the game's pixels only, with black borders
};

struct WindowSettings {
  static constexpr int max_scale = 10;
  int scale = 0;  // the window is scale x 320 x 240; 0: the largest multiple that fits
  bool fullscreen = false;
  WindowScaling scaling = WindowScaling::sharp;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

struct PlayerSettings {
  KeyBindings keys = default_key_bindings();
  WindowSettings window;
};

// A line left out, and why.
struct SettingsProblem {
  int line = 0;  // from 1
  std::string message;
};

struct ReadSettings {
  PlayerSettings settings;
  std::vector<SettingsProblem> problems;
};

// Reads the settings file's text; an action the text does not set keeps its default keys.
ReadSettings read_player_settings(std::string_view text);

// The text of a new settings file: every setting at its default, and how to change it.
std::string default_settings_text();

// The text with the window's settings set to `window`: their lines rewritten where they
// are, added at the end where missing; every other line is kept as it was.
std::string settings_text_with(std::string_view text, const WindowSettings& window);
