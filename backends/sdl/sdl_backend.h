#pragma once
// The desktop backend: the machine's clock moves only when the machine waits (after a wait
// for time t it reads exactly t), and each wait sleeps until the host's monotonic clock,
// less the pauses, reaches t, while the window's events are pumped and the screen is shown
// at every display refresh the machine passes. Keys enter at refreshes (timed_input.h).
// Closing the window throws PowerOff out of the wait. While the window has lost the focus,
// or the player has paused (Pause, or P in play), the machine is paused: its clock stands
// still. Keys go through the player's bindings. F12 mutes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "seam/backend.h"
#include "seam/pausable_clock.h"
#include "backends/sdl/timed_input.h"
#include "settings/player_keys.h"
#include "settings/player_settings.h"

union SDL_Event;
class Display;
class EventWait;
class Gamepads;
class PlayKeyboard;
class RefreshHold;
class SdlScreen;

class SdlBackend : public Backend {
 public:
  // Opens the window; throws std::runtime_error when there is no display, also when SDL
  // would fall back by itself to a driver that shows nothing (offscreen, dummy).
  explicit SdlBackend(const PlayerSettings& settings = {});
  ~SdlBackend() override;

  double now_s() override { return machine_now_s_; }
  double paced_now_s() override;  // safe to call from the audio thread
  void wait_until(MachinePort& machine, double t_s) override;
  double start_time_of_day_s() override { return start_tod_s_; }
  Date start_date() override { return date_; }
  // The checker gets the machine's time at its key waits, as under zorbsim, so its run is
  // the same in a replay; one that breaks that off goes by the host clock.
  bool children_on_virtual_time() override { return true; }

  const char* renderer_name() const;
  // Called when a refresh is shown, with its index and the paced time at which the wait
  // noticed it (for pacing measurements).
  std::function<void(uint64_t refresh, double host_s)> on_refresh;
  // Called on the game's thread whenever it waits, its sounds for now queued, and again after
  // each wake of the wait.
  std::function<void()> on_wait;
  // Called when the sound must stop (true: muted or paused) or may play again (false).
  std::function<void(bool silent)> on_silence;
  // The input on its way into the machine (its on_entered sees each as it enters).
  TimedInput& input() { return input_; }
  // The refreshes the machine has passed.
  uint64_t refreshes_passed() const { return input_.passed(); }
  // Called in a wait as the machine is about to pass refreshes beyond the `passed` it has,
  // before their input enters: everything that entered the machine so far came before them.
  std::function<void(uint64_t passed)> before_refreshes_pass;

 private:
  void handle(const SDL_Event& event);
  // read_window_system: read it first (SDL_PumpEvents); else only what SDL queued.
  void handle_events(bool read_window_system);
  // Enters the input held for refreshes the machine has reached by reached_s.
  void enter_input(MachinePort& machine, double reached_s);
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
  Date date_;
  std::unique_ptr<SdlScreen> screen_;
  std::unique_ptr<PlayKeyboard> play_keyboard_;
  uint64_t shown_refresh_ = 0;
  std::unique_ptr<EventWait> events_;
  PausableClock clock_;
  double machine_now_s_ = 0;  // the machine's clock: only its waits move it
  TimedInput input_;
  std::unique_ptr<Gamepads> gamepads_;
  std::unique_ptr<Display> pause_picture_;
  std::unique_ptr<RefreshHold> hold_;  // a test's, or none
  PlayerKeys keys_;
  bool focus_lost_ = false;
  bool muted_ = false;  // until the program ends
};
