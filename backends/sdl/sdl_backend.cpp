#include "backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <ctime>
#include <stdexcept>
#include <string>

#include "backends/sdl/event_wait.h"
#include "backends/sdl/gamepads.h"
#include "backends/sdl/play_keyboard.h"
#include "backends/sdl/refresh_hold.h"
#include "backends/sdl/scan_codes.h"
#include "backends/sdl/sdl_screen.h"
#include "backends/sdl/step_keys.h"
#include "backends/sdl/window_driver.h"
#include "backends/sdl/window_machine.h"
#include "pc/machine_port.h"
#include "recording/recording.h"
#include "seam/errors.h"

SdlBackend::SdlBackend(const PlayerSettings& settings)
    : origin_(std::chrono::steady_clock::now()), keys_(settings.keys) {
  // The machine's clock reads the host's local time once, at power-on.
  std::timespec now;
  std::timespec_get(&now, TIME_UTC);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // In whole hundredths, as a recording holds it, so that its replay starts at the same time.
  start_tod_s_ = clock_seconds(clock_centiseconds(local.tm_hour * 3600.0 + local.tm_min * 60.0 +
                                                  local.tm_sec + double(now.tv_nsec) * 1e-9));
  date_ = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  if (auto refusal = invisible_window_refusal()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error(*refusal);
  }
  screen_ = std::make_unique<SdlScreen>(settings.window);
  gamepads_ = std::make_unique<Gamepads>(keys_);
  pause_picture_ = std::make_unique<Display>();
  events_ = std::make_unique<EventWait>(screen_->window());
  play_keyboard_ = std::make_unique<PlayKeyboard>(screen_->window());
  hold_ = RefreshHold::from_environment();
}

SdlBackend::~SdlBackend() {
  gamepads_.reset();
  play_keyboard_.reset();
  screen_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
}

const char* SdlBackend::renderer_name() const { return screen_->renderer_name(); }

double SdlBackend::host_s() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

double SdlBackend::paced_now_s() const { return clock_.machine_s(host_s()); }

std::chrono::steady_clock::time_point SdlBackend::host_time(double t_s) const {
  return origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(clock_.host_s_for(t_s)));
}

void SdlBackend::handle_events(bool read_window_system, MachinePort& machine) {
  // One read of the window system, then SDL's queue without reading it again per event.
  // Unread, the queue still holds what SDL itself posted (a window grabbed, resized).
  if (read_window_system) SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
  if (pausing()) hold_while_paused(machine);
}

void SdlBackend::show(MachinePort& machine, uint64_t refresh, double paced_s) {
  shown_refresh_ = refresh;
  screen_->show(machine.display(), refresh);
  if (on_refresh) on_refresh(refresh, paced_s);
  if (hold_ && hold_->due(refresh)) {
    clock_.pause(host_s());
    hold_->hold(refresh);
    clock_.resume(host_s());
  }
}

void SdlBackend::step(WindowMachine& machine, StepKeys& keys) {
  const uint64_t refresh = machine.refresh();
  if (refresh > input_.passed() && before_refreshes_pass) before_refreshes_pass(input_.passed());
  input_.enter_through(refresh);
  machine.step(keys.keys());
  keys.clear();
}

void SdlBackend::run(WindowMachine& machine) {
  MachinePort& port = machine.port();
  StepKeys keys(port);
  input_.attach(keys);
  struct Detach {
    TimedInput& input;
    ~Detach() { input.detach(); }
  } detach{input_};
  // The window's events are looked at once a refresh, after it is shown, and whenever the
  // window system wakes the sleep; a key read enters at the refresh the machine stands at
  // when it is next stepped, so it reaches the game within the refresh it came in.
  bool woken = false;
  while (!machine.ended()) {
    if (on_wait) on_wait();
    const double paced = paced_now_s();
    const uint64_t refresh = machine.refresh();
    const bool due = paced >= port.refresh_time_s(refresh);
    // Power-on's blank screen is never shown: the first present's cost would only delay the
    // first picture the machine draws.
    if (due && refresh > 0) show(port, refresh, paced);
    const bool read = due ? events_->worth_reading(woken, gamepads_->any_open()) : woken;
    woken = false;
    if (due || read) handle_events(read, port);
    play_keyboard_->follow(port.game_in_play());
    if (due) {
      step(machine, keys);
    } else {
      woken = events_->sleep_until(host_time(port.refresh_time_s(refresh)));
    }
  }
}

void SdlBackend::release_all() {
  keys_.release_all(input_);
  gamepads_->forget_held();
}

void SdlBackend::handle(const SDL_Event& event) {
  if (gamepads_->handle(input_, event)) return;
  switch (event.type) {
    case SDL_QUIT:
      throw PowerOff{};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw PowerOff{};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys released while another window has the focus never reach us.
          release_all();
          focus_lost_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focus_lost_ = false;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          screen_->invalidate();
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      screen_->invalidate();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The virtual PC repeats held keys itself, at the rate the game set.
      if (event.key.repeat) break;
      if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (event.type == SDL_KEYDOWN) screen_->toggle_fullscreen();
        break;
      }
      if (event.key.keysym.scancode == SDL_SCANCODE_F12) {
        if (event.type == SDL_KEYDOWN) {
          muted_ = !muted_;
          tell_silence();
        }
        break;
      }
      if (auto key = key_event_for(event.key.keysym.scancode, event.type == SDL_KEYDOWN)) {
        key->layout_shifted = shifted_character_typed(event.key);
        keys_.key_event(input_, *key);
      }
      break;
    }
  }
}
