// The window's comforts on SDL's dummy video driver: losing the focus pauses the machine,
// F12 mutes without the game seeing a key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "pc/pc.h"
#include "backends/sdl/sdl_backend.h"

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

double host_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct WindowTest : ::testing::Test {
  WindowTest() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    backend = std::make_unique<SdlBackend>();
    pc = std::make_unique<Pc>(*backend, ModuleName::zorbalon,
                              std::filesystem::temp_directory_path());
    backend->on_silence = [this](bool silent) { silences.push_back(silent); };
  }
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<Pc> pc;
  std::vector<bool> silences;
};

TEST_F(WindowTest, LosingTheFocusStopsTheMachinesClockUntilItComesBack) {
  pc->sleep_s(0.05);
  const double machine_before = pc->now_s(), host_before = host_s();
  const uint32_t ticks_before = pc->tick_count();
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  std::thread other_window([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  });
  pc->sleep_s(0.05);
  other_window.join();
  const double machine_s = pc->now_s() - machine_before, host_elapsed_s = host_s() - host_before;
  EXPECT_GE(host_elapsed_s, 0.6);
  EXPECT_LT(machine_s, 0.4);                       // the wait's own 50 ms, and nothing of the pause
  EXPECT_LE(pc->tick_count() - ticks_before, 7u);  // a tick is 55 ms: 11 would have passed
  EXPECT_EQ(silences, (std::vector<bool>{true, false}));
}

TEST_F(WindowTest, ThePauseKeyStopsTheClockSilentlyAndHoldsBackEveryKeyUntilPressedAgain) {
  pc->sleep_s(0.05);
  const double machine_before = pc->now_s(), host_before = host_s();
  push_key(SDL_SCANCODE_PAUSE, true);
  push_key(SDL_SCANCODE_PAUSE, false);
  std::thread player([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    push_key(SDL_SCANCODE_RETURN, true);  // held back: the game is paused
    push_key(SDL_SCANCODE_RETURN, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    push_key(SDL_SCANCODE_PAUSE, true);
    push_key(SDL_SCANCODE_PAUSE, false);
  });
  pc->sleep_s(0.05);
  player.join();
  const double machine_s = pc->now_s() - machine_before, host_elapsed_s = host_s() - host_before;
  EXPECT_GE(host_elapsed_s, 0.6);
  EXPECT_LT(machine_s, 0.4);
  EXPECT_EQ(silences, (std::vector<bool>{true, false}));
  EXPECT_TRUE(pc->read_key().empty());
}

TEST_F(WindowTest, F12MutesAndUnmutesAndTheGameNeverSeesIt) {
  for (int i = 0; i < 2; ++i) {
    push_key(SDL_SCANCODE_F12, true);
    push_key(SDL_SCANCODE_F12, false);
    pc->sleep_s(0.03);
  }
  EXPECT_EQ(silences, (std::vector<bool>{true, false}));
  EXPECT_TRUE(pc->read_key().empty());
  push_key(SDL_SCANCODE_F10, true);  // an ordinary function key still reaches the game
  pc->sleep_s(0.03);
  EXPECT_FALSE(pc->read_key().empty());
}

}  // namespace
