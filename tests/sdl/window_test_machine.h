#pragma once
// A small machine for the window's loop to step: a Pc whose program polls the keyboard once a
// refresh and ends at a given refresh. It writes down every step (the refresh it stood at, the
// keys handed to it, the host time) and what its program's polls found.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/window_machine.h"
#include "machine/machine_clock.h"
#include "machine/refresh_stepper.h"
#include "pc/pc.h"

inline double test_host_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class WindowTestMachine final : public WindowMachine {
 public:
  // Ends once it stands at `end_at`, having been stepped at every refresh before it.
  explicit WindowTestMachine(uint64_t end_at) : end_at_(end_at) {}

  struct Stepped {
    uint64_t refresh;
    std::vector<KeyEvent> keys;
    double host_s;
  };
  std::vector<Stepped> steps;
  std::vector<std::pair<uint64_t, std::string>> polled;  // the refresh, what the poll found

  void step(std::span<const KeyEvent> keys) override {
    steps.push_back({refresh(), {keys.begin(), keys.end()}, test_host_s()});
    stepper_.step(keys, [&] {
      if (std::string key = pc_.read_key(); !key.empty()) polled.emplace_back(refresh(), key);
      return Step::until(pc_.next_retrace_s());
    });
  }
  uint64_t refresh() const override { return stepper_.state().refresh; }
  bool ended() const override { return refresh() >= end_at_; }
  MachinePort& port() override { return pc_.port(); }
  Pc& pc() { return pc_; }

  // The scan codes handed to the steps, in order.
  std::vector<uint8_t> scan_codes_stepped() const {
    std::vector<uint8_t> codes;
    for (const Stepped& s : steps)
      for (const KeyEvent& key : s.keys) codes.push_back(key.scan_code);
    return codes;
  }

 private:
  uint64_t end_at_;
  MachineClock clock_{12 * 3600.0, {}};
  Pc pc_{clock_, ModuleName::zorbalon, std::filesystem::temp_directory_path()};
  RefreshStepper stepper_{pc_, clock_};
};
