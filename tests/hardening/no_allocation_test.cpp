// The frame loop allocates nothing: the arrays exist from start-up, and every frame of play
// (bombs, the march with its beat, the ship with its tune, hits with their music, the score)
// works in them. Counted here by the program's own operator new while frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "gameplay/gameplay.h"
#include "services/keys.h"
#include "shell/frame.h"
#include "state/game.h"
#include "tests/support/driven_routines.h"
#include "tests/support/test_machine.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

// These replace the program's allocation functions, so they pair malloc with free throughout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST(NoAllocation, FramesOfPlayAllocateNothing) {
  TestMachine machine;
  Game game(machine.pc);
  start_playfield_on_shipped_files(machine, game);
  setup_wave(game);

  int hits = 0, ship_frames = 0;
  long during_play = 0;
  // Twenty seconds of play: the first ship comes at 15 s; lives are topped up so the run is
  // never cut short by the game over (which leaves play).
  for (int frame = 0; frame < 20 * 70 && game.field.invaders_left > 0; ++frame) {
    if (frame % 9 == 0) machine.press(scan::space, ' ');
    game.field.lives = 3;
    const int16_t score = int16_t(game.field.score);
    counting = true;
    const bool playing = play_frame(game);
    counting = false;
    ASSERT_TRUE(playing);
    during_play = allocations.load();
    hits += game.field.score != score;
    ship_frames += game.field.ship_active;
  }
  EXPECT_GT(hits, 3);         // the run did shoot invaders (music, score redraws)
  EXPECT_GT(ship_frames, 0);  // and saw the ship's pass with its tune
  EXPECT_EQ(during_play, 0);
}

}  // namespace
