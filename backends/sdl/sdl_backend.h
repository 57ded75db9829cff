#pragma once
// The desktop's window, whose loop owns the machine's clock: host time less the pauses. Each
// time that clock reaches the refresh the machine stands at, the loop shows the machine's
// screen, reads the window's events, hands the keys that came meanwhile to the machine's step
// (timed_input.h) and lets the sound follow; between refreshes it sleeps, woken by the window
// system. Closing the window throws PowerOff out of the loop. While the window has lost the
// focus, or the player has paused (Pause, or P in play), the clock stands still and nothing
// is stepped. Keys go through the player's bindings. F11 toggles full screen, F12 mutes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "backends/sdl/timed_input.h"
#include "seam/backend.h"
#include "seam/pausable_clock.h"
#include "settings/player_keys.h"
#include "settings/player_settings.h"

union SDL_Event;
class Display;
class EventWait;
class Gamepads;
class MachinePort;
class PlayKeyboard;
class RefreshHold;
class SdlScreen;
class StepKeys;
class WindowMachine;

class SdlBackend {
 public:
  // Opens the window; throws std::runtime_error when there is no display, also when SDL
  // would fall back by itself to a driver that shows nothing (offscreen, dummy).
  explicit SdlBackend(const PlayerSettings& settings = {});
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // The host's time of day and date when the window opened, for the machine's power-on: in
  // whole hundredths, as a recording holds it.
  double start_time_of_day_s() const { return start_tod_s_; }
  Backend::Date start_date() const { return date_; }
  // The machine time the host's clock has come to, less the pauses: where a sound device
  // plays. The machine runs up to a refresh ahead of it. Safe to call from the audio thread.
  double paced_now_s() const;

  // Steps `machine` from where it stands, a refresh each time the clock reaches it, until its
  // program ends; throws PowerOff when the window is closed.
  void run(WindowMachine& machine);

  const char* renderer_name() const;
  // Called when a refresh is shown, with its index and the paced time at which the loop
  // noticed it (for pacing measurements).
  std::function<void(uint64_t refresh, double host_s)> on_refresh;
  // Called on the loop's thread after each step, the sounds of the refresh queued, and again
  // after each wake between refreshes.
  std::function<void()> on_wait;
  // Called when the sound must stop (true: muted or paused) or may play again (false).
  std::function<void(bool silent)> on_silence;
  // The input on its way into the machine (its on_entered sees each as it enters).
  TimedInput& input() { return input_; }
  // The refreshes the machine has passed: those whose keys it has been handed.
  uint64_t refreshes_passed() const { return input_.passed(); }
  // Called as the machine is about to pass refreshes beyond the `passed` it has, before their
  // input enters: everything that entered the machine so far came before them.
  std::function<void(uint64_t passed)> before_refreshes_pass;

 private:
  void handle(const SDL_Event& event);
  // read_window_system: read it first (SDL_PumpEvents); else only what SDL queued.
  void handle_events(bool read_window_system, MachinePort& machine);
  // Shows the refresh the machine stands at (and holds it for a test that asked).
  void show(MachinePort& machine, uint64_t refresh, double paced_s);
  // Hands the input held for the refresh the machine stands at to its step.
  void step(WindowMachine& machine, StepKeys& keys);
  double host_s() const;
  std::chrono::steady_clock::time_point host_time(double t_s) const;  // of machine time t
  bool pausing() const { return focus_lost_ || keys_.paused(); }
  // Every key and pad button let go, in the machine and in what holds them.
  void release_all();
  // Shows the paused picture and waits until neither the focus nor the player holds the
  // pause; the clock stands still.
  void hold_while_paused(MachinePort& machine);
  void tell_silence() const;

  std::chrono::steady_clock::time_point origin_;
  double start_tod_s_ = 0;
  Backend::Date date_;
  std::unique_ptr<SdlScreen> screen_;
  std::unique_ptr<PlayKeyboard> play_keyboard_;
  uint64_t shown_refresh_ = 0;
  std::unique_ptr<EventWait> events_;
  PausableClock clock_;
  TimedInput input_;
  std::unique_ptr<Gamepads> gamepads_;
  std::unique_ptr<Display> pause_picture_;
  std::unique_ptr<RefreshHold> hold_;  // a test's, or none
  PlayerKeys keys_;
  bool focus_lost_ = false;
  bool muted_ = false;  // until the program ends
};
