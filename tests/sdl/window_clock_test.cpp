// The window's loop on SDL's dummy video driver: it owns the machine's clock, stepping the
// machine once each time the host clock reaches the refresh it stands at, and a key enters at
// the refresh the machine stands at when it is next stepped, as a headless run that is handed
// the same key there would have it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/step_keys.h"
#include "backends/sdl/timed_input.h"
#include "pc/machine_port.h"
#include "sdl/window_test_machine.h"
#include "seam/errors.h"
#include "tests/support/step_driver.h"

namespace {

void push_key(SDL_Scancode scancode, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.scancode = scancode;
  SDL_PushEvent(&event);
}

struct WindowClockTest : ::testing::Test {
  WindowClockTest() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    backend = std::make_unique<SdlBackend>();
  }
  std::unique_ptr<SdlBackend> backend;
};

TEST_F(WindowClockTest, TheHostClockPacesEachStepAndTheLoopEndsWithTheMachine) {
  WindowTestMachine machine(20);
  std::vector<uint64_t> shown, passing;
  backend->on_refresh = [&](uint64_t refresh, double) { shown.push_back(refresh); };
  backend->before_refreshes_pass = [&](uint64_t passed) { passing.push_back(passed); };
  // The host moment of the machine's time 0: the clock runs from the window's opening.
  const double start_s = test_host_s() - backend->paced_now_s();
  backend->run(machine);
  const double elapsed_s = test_host_s() - start_s;

  ASSERT_EQ(machine.steps.size(), 20u);
  std::vector<uint64_t> expected(19);
  for (uint64_t r = 1; r < 20; ++r) expected[r - 1] = r;
  // Each refresh the machine came to shown once, before it is stepped from; power-on's is not.
  EXPECT_EQ(shown, expected);
  for (const auto& step : machine.steps) {
    // Never before the host clock reaches the refresh the machine stands at.
    EXPECT_GE(step.host_s - start_s, machine.port().refresh_time_s(step.refresh) - 0.002)
        << "refresh " << step.refresh;
  }
  EXPECT_GE(elapsed_s, machine.port().refresh_time_s(19) - 0.002);
  EXPECT_EQ(backend->refreshes_passed(), 19u);
  // Told once before each refresh passes, with the refreshes passed until then.
  for (uint64_t& r : expected) r -= 1;
  EXPECT_EQ(passing, expected);
}

TEST_F(WindowClockTest, AKeyEntersAtTheRefreshTheMachineStandsAtWhenItIsNextStepped) {
  WindowTestMachine machine(14);
  std::vector<uint64_t> entered;
  backend->input().on_entered = [&](const TimedInputEvent& event) {
    entered.push_back(event.refresh);
  };
  // Read with the events of refresh 5, right after it is shown: it enters there.
  backend->on_refresh = [&](uint64_t refresh, double) {
    if (refresh == 5) push_key(SDL_SCANCODE_RETURN, true);
  };
  // Read after the step from refresh 8, well before 9 is due: it waits for 9.
  bool pushed = false;
  backend->on_wait = [&] {
    if (machine.refresh() == 9 && !pushed) {
      pushed = true;
      push_key(SDL_SCANCODE_SPACE, true);
    }
  };
  backend->run(machine);

  EXPECT_EQ(entered, (std::vector<uint64_t>{5, 9}));
  ASSERT_EQ(machine.steps.size(), 14u);
  for (const auto& step : machine.steps) {
    const size_t expected = step.refresh == 5 || step.refresh == 9 ? 1 : 0;
    EXPECT_EQ(step.keys.size(), expected) << "refresh " << step.refresh;
  }
  EXPECT_EQ(machine.scan_codes_stepped(), (std::vector<uint8_t>{scan::enter, scan::space}));
  // The game's poll in that same refresh finds each.
  using Polled = std::vector<std::pair<uint64_t, std::string>>;
  EXPECT_EQ(machine.polled, (Polled{{5, "\r"}, {9, " "}}));
}

TEST_F(WindowClockTest, ClosingTheWindowStopsTheLoopBeforeTheRefreshItWasReadIn) {
  WindowTestMachine machine(100);
  backend->on_refresh = [&](uint64_t refresh, double) {
    if (refresh == 6) {
      SDL_Event event{};
      event.type = SDL_QUIT;
      SDL_PushEvent(&event);
    }
  };
  EXPECT_THROW(backend->run(machine), PowerOff);
  // Refresh 6 was shown but never stepped from: the machine stopped with 5 passed, as a
  // recording of the run ends.
  EXPECT_EQ(machine.steps.size(), 6u);
  EXPECT_EQ(machine.refresh(), 6u);
  EXPECT_EQ(backend->refreshes_passed(), 5u);
}

struct FakeMachine : MachineKeys {
  void key_event(const KeyEvent& key) override { got.push_back(key.scan_code); }
  void release_all_keys() override { got.push_back(0); }
  bool game_in_play() const override { return false; }
  std::vector<uint8_t> got;  // scan codes, 0: all up
};

TEST(TimedInput, InputWaitsForTheFirstRefreshNotPassedAndEntersInOrder) {
  FakeMachine machine;
  TimedInput input;
  input.attach(machine);
  std::vector<uint64_t> seen;
  input.on_entered = [&](const TimedInputEvent& event) { seen.push_back(event.refresh); };
  input.key_event({scan::enter, false, true, '\r', '\r'});
  input.enter_through(0);
  EXPECT_TRUE(machine.got.empty());
  input.enter_through(3);  // stepped three refreshes on at once: the key enters at the first
  input.key_event({scan::space, false, true, ' ', ' '});
  input.release_all_keys();
  input.enter_through(3);  // read after refresh 3 was passed: they wait for refresh 4
  EXPECT_FALSE(input.empty());
  EXPECT_EQ(input.next_refresh(), 4u);
  input.enter_through(4);
  EXPECT_TRUE(input.empty());
  EXPECT_EQ(machine.got, (std::vector<uint8_t>{scan::enter, scan::space, 0}));
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 4, 4}));
}

TEST(StepKeys, KeysGoToTheStepAndAllKeysLetGoFollowsTheKeysBeforeIt) {
  FakeMachine port;
  StepKeys keys(port);
  keys.key_event({scan::enter, false, true, '\r', '\r'});
  keys.release_all_keys();
  keys.key_event({scan::space, false, true, ' ', ' '});
  // The port saw Enter before every key was let go; Space waits for the step.
  EXPECT_EQ(port.got, (std::vector<uint8_t>{scan::enter, 0}));
  ASSERT_EQ(keys.keys().size(), 1u);
  EXPECT_EQ(keys.keys()[0].scan_code, scan::space);
  keys.clear();
  EXPECT_TRUE(keys.keys().empty());
}

}  // namespace
