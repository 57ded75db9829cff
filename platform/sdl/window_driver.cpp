/*
 * Tells the caller, as a message for the player, when SDL has settled on a driver that shows no
 * window.
 */
#include "platform/sdl/window_driver.h"

#include <SDL.h>

#include <cstring>

std::optional<std::string> invisible_window_refusal() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // A variable set but empty counts as not asked for, so the check below still applies.
  if (asked && *asked) return std::nullopt;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
    return std::nullopt;
  return "there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY names "
         "one that answers). Start the game from a desktop session, or play it without a "
         "screen with zorbsim: build/tools/zorbsim --dir build/game --script KEYS --shot "
         "300:title.png (see the README)";
}
