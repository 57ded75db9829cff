// The window's comforts on SDL's dummy video driver: losing the focus or the Pause key pauses
// the machine (its clock stands, nothing is stepped, no key reaches it), F12 mutes without the
// game seeing a key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "pc/machine_port.h"
#include "sdl/window_test_machine.h"

namespace {

void push_window_event(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  SDL_PushEvent(&event);
}

void push_key(SDL_Scancode scancode, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.scancode = scancode;
  SDL_PushEvent(&event);
}

void after_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The machine pauses at refresh 4 and is to go on 600 ms later, then step to its end at 18.
constexpr uint64_t pause_at = 4, end_at = 18;
constexpr double pause_s = 0.6;

struct WindowTest : ::testing::Test {
  WindowTest() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    backend = std::make_unique<SdlBackend>();
    backend->on_silence = [this](bool silent) { silences.push_back(silent); };
  }
  // Runs the machine with `at_refresh` called as each refresh is shown; the host seconds.
  template <typename AtRefresh>
  double run(AtRefresh&& at_refresh) {
    backend->on_refresh = [&](uint64_t refresh, double) { at_refresh(refresh); };
    const double start_s = test_host_s();
    backend->run(machine);
    return test_host_s() - start_s;
  }
  // The refreshes after the pause took their own time: the clock stood still through it,
  // rather than running on and being caught up at once.
  void expect_paused_clock(double elapsed_s) {
    const double after_pause_s = machine.port().refresh_time_s(end_at - 1 - pause_at);
    EXPECT_GE(elapsed_s, pause_s + 0.9 * after_pause_s);
    ASSERT_EQ(machine.steps.size(), end_at);
    double longest_gap_s = 0;
    for (size_t i = 1; i < machine.steps.size(); ++i)
      longest_gap_s =
          std::max(longest_gap_s, machine.steps[i].host_s - machine.steps[i - 1].host_s);
    EXPECT_GE(longest_gap_s, pause_s - 0.05);  // nothing was stepped while paused
  }
  WindowTestMachine machine{end_at};
  std::unique_ptr<SdlBackend> backend;
  std::vector<bool> silences;
};

TEST_F(WindowTest, LosingTheFocusStopsTheMachinesClockUntilItComesBack) {
  std::thread other_window;
  const double elapsed_s = run([&](uint64_t refresh) {
    if (refresh != pause_at) return;
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    other_window = std::thread([] {
      after_ms(600);
      push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
  });
  other_window.join();
  expect_paused_clock(elapsed_s);
  EXPECT_EQ(silences, (std::vector<bool>{true, false}));
}

TEST_F(WindowTest, ThePauseKeyStopsTheClockSilentlyAndHoldsBackEveryKeyUntilPressedAgain) {
  std::thread player;
  const double elapsed_s = run([&](uint64_t refresh) {
    if (refresh != pause_at) return;
    push_key(SDL_SCANCODE_PAUSE, true);
    push_key(SDL_SCANCODE_PAUSE, false);
    player = std::thread([] {
      after_ms(300);
      push_key(SDL_SCANCODE_RETURN, true);  // held back: the game is paused
      push_key(SDL_SCANCODE_RETURN, false);
      after_ms(300);
      push_key(SDL_SCANCODE_PAUSE, true);
      push_key(SDL_SCANCODE_PAUSE, false);
    });
  });
  player.join();
  expect_paused_clock(elapsed_s);
  EXPECT_EQ(silences, (std::vector<bool>{true, false}));
  EXPECT_TRUE(machine.scan_codes_stepped().empty());
  EXPECT_TRUE(machine.polled.empty());
}

TEST_F(WindowTest, F12MutesAndUnmutesAndTheGameNeverSeesIt) {
  run([&](uint64_t refresh) {
    if (refresh == 2 || refresh == 6) {
      push_key(SDL_SCANCODE_F12, true);
      push_key(SDL_SCANCODE_F12, false);
    }
    if (refresh == 10) push_key(SDL_SCANCODE_F10, true);  // an ordinary function key
  });
  EXPECT_EQ(silences, (std::vector<bool>{true, false}));
  EXPECT_EQ(machine.scan_codes_stepped(), (std::vector<uint8_t>{scan::f10}));
  ASSERT_EQ(machine.polled.size(), 1u);
  EXPECT_EQ(machine.polled[0].first, 10u);  // it reaches the game
}

}  // namespace
