#pragma once
// Sleeping until a moment or the window system's next event, whichever comes first. On X11
// the connection to the server is waited on directly, to the microsecond, so one wake a
// refresh is enough; elsewhere SDL's event wait (which counts whole milliseconds) is
// finished by a plain sleep, and drivers without a window system simply sleep.
//
// Reading the window system (SDL_PumpEvents) costs a few system calls even when nothing
// came: on X11 it is done only when the connection woke the wait, Xlib already holds
// events, a gamepad is open, or a while has passed (pads plugged in, the screen saver).
#include <SDL.h>

#include <chrono>

class EventWait {
 public:
  explicit EventWait(SDL_Window* window);
  // True when the window system may have sent something: read SDL's queue.
  bool sleep_until(std::chrono::steady_clock::time_point until);
  // Whether this refresh must read the window system; woken: the last sleep said so.
  // Counts the refreshes, so call it once a refresh.
  bool worth_reading(bool woken, bool pads_open);

  // Refreshes between reads of an X connection that stayed quiet (half a second).
  static constexpr int quiet_read_refreshes = 35;

 private:
  int connection_fd_ = -1;
  // Xlib's XEventsQueued and the connection it is asked about: events Xlib has already
  // read (a reply it waited for brought them) are in no socket the wait sees.
  void* events_queued_ = nullptr;
  void* x_display_ = nullptr;
  int refreshes_unread_ = 0;
  bool sdl_wait_ = false;  // SDL's event wait can sleep on the window system
};
