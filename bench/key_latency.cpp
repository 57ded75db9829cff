// How soon a key reaches the game in the window: keys pushed into SDL's event queue at
// random moments from another thread, as the window system's would arrive, while the window's
// loop steps a machine whose program polls once a refresh, after the retrace, as a frame loop
// does. Reports the host time from each push to the poll that finds it, and in refreshes. Any
// video driver (SDL_VIDEODRIVER=dummy, or a display):
//   bench_key_latency [keys]
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/window_machine.h"
#include "bench_support.h"
#include "machine/machine_clock.h"
#include "machine/refresh_stepper.h"
#include "pc/pc.h"

namespace {

void push_key(bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_PushEvent(&event);
}

// A program that polls for a key once a refresh, until it has found `keys`.
class PollingMachine final : public WindowMachine {
 public:
  PollingMachine(int keys, std::atomic<double>& pushed_s) : keys_(keys), pushed_s_(pushed_s) {
    latencies_s.reserve(size_t(keys));
  }
  void step(std::span<const KeyEvent> keys) override {
    stepper_.step(keys, [&] {
      if (!pc_.read_key().empty()) {
        latencies_s.push_back(host_now_s() - pushed_s_.load());
        pushed_s_ = -1;
      }
      return Step::until(pc_.next_retrace_s());
    });
  }
  uint64_t refresh() const override { return stepper_.state().refresh; }
  bool ended() const override { return int(latencies_s.size()) >= keys_; }
  MachinePort& port() override { return pc_.port(); }

  std::vector<double> latencies_s;

 private:
  int keys_;
  std::atomic<double>& pushed_s_;
  MachineClock clock_{12 * 3600.0, {}};
  Pc pc_{clock_, ModuleName::zorbalon, std::filesystem::temp_directory_path()};
  RefreshStepper stepper_{pc_, clock_};
};

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  SdlBackend backend;
  std::atomic<double> pushed_s{-1};
  std::atomic<bool> done{false};
  PollingMachine machine(keys, pushed_s);
  std::thread player([&] {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pause_us(20000, 40000);
    for (int i = 0; i < keys && !done; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
      pushed_s = host_now_s();
      push_key(true);
      while (pushed_s.load() >= 0 && !done)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      push_key(false);
    }
  });
  const double refresh_s = 1.0 / Pc::refresh_hz;
  backend.run(machine);
  done = true;
  player.join();
  std::vector<double>& latencies_s = machine.latencies_s;
  std::sort(latencies_s.begin(), latencies_s.end());
  double sum = 0;
  for (double s : latencies_s) sum += s;
  const double median = latencies_s[latencies_s.size() / 2], mean = sum / double(keys);
  std::printf("video driver %s, %d keys: push -> the game's poll finds it\n",
              SDL_GetCurrentVideoDriver(), keys);
  std::printf("  min %.2f ms, median %.2f ms, mean %.2f ms, max %.2f ms (%.2f refreshes at most)\n",
              1e3 * latencies_s.front(), 1e3 * median, 1e3 * mean, 1e3 * latencies_s.back(),
              latencies_s.back() / refresh_s);
  const auto within = std::count_if(latencies_s.begin(), latencies_s.end(),
                                    [&](double s) { return s <= refresh_s * 1.1; });
  std::printf("  within the refresh it came in (+10 %%): %ld of %d\n", long(within), keys);
  return 0;
}
