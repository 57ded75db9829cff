#pragma once
// The player's settings file on disk, and the window's options of the command line that
// are remembered in it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/player_settings.h"

class HostFiles;

// What the command line asks of the window; an option not given leaves the file's choice.
struct WindowChoices {
  std::optional<int> scale;
  std::optional<bool> fullscreen;
  std::optional<WindowScaling> scaling;
  WindowSettings applied_to(WindowSettings settings) const;
};

// --scale N, --fullscreen, --window, --scaling sharp|integer; a message for anything else.
std::variant<WindowChoices, std::string> read_window_options(int argc, const char* const* argv);

struct LoadedSettings {
  PlayerSettings settings;
  std::vector<std::string> messages;        // a line each, naming the file and the line
  std::optional<std::string> text_to_save;  // when the file is missing or the choices change it
};

// Reads the settings file at `file` (a missing one is the defaults) and applies the choices.
LoadedSettings load_player_settings(const std::filesystem::path& file,
                                    const WindowChoices& choices);

// Replaces the file with `text` as a save must: a new file beside it, flushed, then renamed
// over it, so a crash leaves the old file or the new one; never through a link or into
// anything but a plain file, and never with wider permissions than the old file had (a file
// that may not be written stays as it is). A message when it was not saved.
std::optional<std::string> save_settings_file(const std::filesystem::path& file,
                                              std::string_view text, HostFiles& files);
