#pragma once
// The machine's clock as the window runs it: host time less every stretch the game was
// paused, standing still while it is paused. Read from the audio thread too.
#include <atomic>

class PausableClock {
 public:
  double machine_s(double host_s) const {
    const double frozen = frozen_at_s_.load();
    return frozen >= 0 ? frozen : host_s - paused_total_s_.load();
  }
  // The host moment at which the running clock reads machine_s.
  double host_s_for(double machine_s) const { return machine_s + paused_total_s_.load(); }
  bool paused() const { return frozen_at_s_.load() >= 0; }
  void pause(double host_s) {
    if (!paused()) frozen_at_s_ = host_s - paused_total_s_.load();
  }
  void resume(double host_s) {
    if (!paused()) return;
    paused_total_s_ = host_s - frozen_at_s_.load();
    frozen_at_s_ = -1;
  }

 private:
  std::atomic<double> paused_total_s_{0};
  std::atomic<double> frozen_at_s_{-1};  // the machine time it stands at, or -1 running
};
