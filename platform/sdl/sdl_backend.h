#pragma once
// The desktop backend: the machine's clock is the host's monotonic clock from start-up;
// waits sleep while the window's events are pumped, and the screen is shown at every
// display refresh that passes. Closing the window throws PowerOff out of the wait.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/backend.h"

union SDL_Event;
class EventWait;
class SdlScreen;

class SdlBackend : public Backend {
 public:
  SdlBackend();  // opens the window; throws std::runtime_error when there is no display
  ~SdlBackend() override;

  double now_s() override;  // safe to call from the audio thread
  void wait_until(Pc& pc, double t_s) override;
  double start_time_of_day_s() override { return start_tod_s_; }
  Date start_date() override { return date_; }

  const char* renderer_name() const;
  // Called when a refresh is shown, with its index and the host time at which the wait
  // noticed it (for pacing measurements).
  std::function<void(uint64_t refresh, double host_s)> on_refresh;

 private:
  void handle(Pc& pc, const SDL_Event& event);
  void handle_events(Pc& pc);
  std::chrono::steady_clock::time_point host_time(double t_s) const;

  std::chrono::steady_clock::time_point origin_;
  double start_tod_s_ = 0;
  Date date_;
  std::unique_ptr<SdlScreen> screen_;
  uint64_t shown_refresh_ = 0;
  std::unique_ptr<EventWait> events_;
};
