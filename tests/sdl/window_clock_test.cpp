// The window's machine clock on SDL's dummy video driver: only the machine's waits move it,
// paced to the host, and a key enters at the refresh the machine comes to next, at that
// refresh's time, as a headless run that is handed the same key there would have it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/timed_input.h"
#include "pc/pc.h"

namespace {

double host_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void spin_host_s(double seconds) {
  for (const double until = host_s() + seconds; host_s() < until;) {
  }
}

struct WindowClockTest : ::testing::Test {
  WindowClockTest() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    backend = std::make_unique<SdlBackend>();
    pc = std::make_unique<Pc>(*backend, ModuleName::zorbalon,
                              std::filesystem::temp_directory_path());
  }
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<Pc> pc;
};

TEST_F(WindowClockTest, OnlyTheMachinesWaitsMoveItsClockWhichTheHostPaces) {
  const double host_start = host_s();
  pc->wait_until(0.1);
  EXPECT_EQ(pc->now_s(), 0.1);
  EXPECT_GE(host_s() - host_start, 0.09);
  const double paced_before = backend->paced_now_s();
  spin_host_s(0.03);  // the game computing: its clock stands, the sound's runs on
  EXPECT_EQ(pc->now_s(), 0.1);
  EXPECT_GE(backend->paced_now_s() - paced_before, 0.03);
  const double t = pc->refresh_time_s(20);
  pc->wait_until(t);
  EXPECT_EQ(pc->now_s(), t);
  EXPECT_GE(host_s() - host_start, t - 0.01);
}

TEST_F(WindowClockTest, AKeyEntersAtTheNextRefreshAtItsTimeAndTheGameHasItAfterThatWait) {
  std::vector<std::pair<uint64_t, double>> entered;  // refresh, machine time
  backend->input().on_entered = [&](const TimedInputEvent& event) {
    entered.emplace_back(event.refresh, backend->now_s());
  };
  pc->wait_for_retrace();
  const uint64_t at = pc->refresh_index(pc->now_s());
  spin_host_s(0.004);  // the key comes in the middle of the refresh
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_PushEvent(&event);
  pc->wait_for_retrace();
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].first, at + 1);
  EXPECT_EQ(entered[0].second, pc->refresh_time_s(at + 1));
  EXPECT_EQ(pc->read_key(), "\r");
}

struct FakeMachine : MachineKeys {
  void key_event(const KeyEvent& key) override { got.push_back({refresh, key.scan_code}); }
  void release_all_keys() override { got.push_back({refresh, 0}); }
  bool game_in_play() const override { return false; }
  uint64_t refresh = 0;
  std::vector<std::pair<uint64_t, uint8_t>> got;  // the clock's refresh, scan code (0: all up)
};

TEST(TimedInput, InputWaitsForTheFirstRefreshNotPassedAndEntersInOrderAtItsTime) {
  FakeMachine machine;
  TimedInput input;
  input.attach(machine);
  std::vector<uint64_t> seen;
  input.on_entered = [&](const TimedInputEvent& event) { seen.push_back(event.refresh); };
  const auto through = [&](uint64_t last) {
    input.enter_through(last, [&](uint64_t refresh) { machine.refresh = refresh; });
  };
  input.key_event({scan::enter, false, true, '\r', '\r'});
  through(0);
  EXPECT_TRUE(machine.got.empty());
  through(3);  // a wait that passes three refreshes at once: the key enters at the first
  input.key_event({scan::space, false, true, ' ', ' '});
  input.release_all_keys();
  through(3);  // read after refresh 3 was passed: they wait for refresh 4
  EXPECT_FALSE(input.empty());
  through(4);
  EXPECT_TRUE(input.empty());
  using Got = std::vector<std::pair<uint64_t, uint8_t>>;
  EXPECT_EQ(machine.got, (Got{{1, scan::enter}, {4, scan::space}, {4, 0}}));
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 4, 4}));
}

}  // namespace
