#include "backends/sdl/window_driver.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "dos/game_folder.h"

namespace {

// zorbsim stands beside the game only in the build that made it (tools/ next to game/);
// an installed game has none, so it is named only where it is.
std::string headless_hint() {
  std::error_code ec;
  const std::filesystem::path game = program_file_folder();
  const std::filesystem::path zorbsim = game.parent_path() / "tools" / "zorbsim";
  if (!std::filesystem::is_regular_file(zorbsim, ec)) {
    return "A build of the game's source also makes zorbsim, which plays it without a screen.";
  }
  return "Or play it without a screen with zorbsim: " + zorbsim.string() + " --dir " +
         game.string() + " --script KEYS --shot 300:title.png (see the README).";
}

}  // namespace

std::optional<std::string> invisible_window_refusal() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return std::nullopt;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
    return std::nullopt;
  return "there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY names "
         "one that answers). Start the game from a desktop session. " +
         headless_hint();
}
