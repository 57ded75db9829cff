#include "platform/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Below this much time left, SDL's event wait is not used: it may wake a millisecond or two
// late.
constexpr auto fine_sleep = std::chrono::milliseconds(3);

// The X server connection's socket; -1 when the window is not on X11.
int x_connection_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  // Xlib is already loaded by SDL's X11 driver; look the function up rather than link it.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return -1;
  using ConnectionNumber = int (*)(Display*);
  auto number = reinterpret_cast<ConnectionNumber>(SDL_LoadFunction(xlib, "XConnectionNumber"));
  const int fd = number ? number(info.info.x11.display) : -1;
  SDL_UnloadObject(xlib);
  return fd;
#else
  (void)window;
  return -1;
#endif
}

}  // namespace

EventWait::EventWait(SDL_Window* window) : connection_fd_(x_connection_fd(window)) {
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
