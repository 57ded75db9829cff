#include "backends/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Below this much time left, SDL's event wait is not used: it may wake a millisecond or two
// late.
constexpr auto fine_sleep = std::chrono::milliseconds(3);

struct XConnection {
  int fd = -1;
  void* events_queued = nullptr;  // Xlib's XEventsQueued
  void* display = nullptr;
};

// The X server connection of the window, if it is on X11.
XConnection x_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  // Xlib is already loaded by SDL's X11 driver, and stays loaded while it runs: look the
  // functions up rather than link them.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return {};
  using ConnectionNumber = int (*)(Display*);
  auto number = reinterpret_cast<ConnectionNumber>(SDL_LoadFunction(xlib, "XConnectionNumber"));
  void* events_queued = SDL_LoadFunction(xlib, "XEventsQueued");
  XConnection x;
  if (number && events_queued) {
    x = {number(info.info.x11.display), events_queued, info.info.x11.display};
  }
  SDL_UnloadObject(xlib);
  return x;
#else
  (void)window;
  return {};
#endif
}

// Xlib's events read already, without reading the connection.
int x_events_queued(void* events_queued, void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
  using EventsQueued = int (*)(Display*, int);
  return reinterpret_cast<EventsQueued>(events_queued)(static_cast<Display*>(display),
                                                       QueuedAlready);
#else
  (void)events_queued;
  (void)display;
  return 1;
#endif
}

}  // namespace

EventWait::EventWait(SDL_Window* window) {
  const XConnection x = x_connection(window);
  connection_fd_ = x.fd;
  events_queued_ = x.events_queued;
  x_display_ = x.display;
  // Drivers without a window system have nothing to wait on: SDL would poll every
  // millisecond, so those waits simply sleep to the next moment that matters.
  const char* driver = SDL_GetCurrentVideoDriver();
  sdl_wait_ =
      !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
}

bool EventWait::sleep_until(std::chrono::steady_clock::time_point until) {
  auto left = until - std::chrono::steady_clock::now();
  if (left <= left.zero()) return false;
  if (connection_fd_ >= 0) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec timeout{
        time_t(seconds.count()),
        long(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
    pollfd connection{connection_fd_, POLLIN, 0};
    const int ready = ppoll(&connection, 1, &timeout, nullptr);
    return ready != 0;  // an interrupted wait reads the queue too
  }
  if (sdl_wait_ && left > fine_sleep) {
    // Sleep on the event queue, so a key or a close wakes us at once.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(left - fine_sleep).count() + 1;
    if (SDL_WaitEventTimeout(nullptr, int(ms))) return true;
  }
  std::this_thread::sleep_until(until);
  return false;
}

bool EventWait::worth_reading(bool woken, bool pads_open) {
  // Without the X connection to watch, nothing says when to read: read at every refresh.
  if (connection_fd_ < 0 || woken || pads_open || ++refreshes_unread_ >= quiet_read_refreshes ||
      x_events_queued(events_queued_, x_display_) > 0) {
    refreshes_unread_ = 0;
    return true;
  }
  return false;
}
