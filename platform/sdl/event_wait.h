#pragma once
// Sleeping until a moment or the window system's next event, whichever comes first. On X11
// the connection to the server is waited on directly, to the microsecond, so one wake a
// refresh is enough; elsewhere SDL's event wait (which counts whole milliseconds) is
// finished by a plain sleep, and drivers without a window system simply sleep.
#include <SDL.h>

#include <chrono>

class EventWait {
 public:
  explicit EventWait(SDL_Window* window);
  // True when the window system may have sent something: read SDL's queue.
  bool sleep_until(std::chrono::steady_clock::time_point until);

 private:
  int connection_fd_ = -1;
  bool sdl_wait_ = false;  // SDL's event wait can sleep on the window system
};
