// The whole machine saved and loaded, as a run-ahead front end calls both every frame: the
// blob's size and the time of each, on a machine in play.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/loaders.h"
#include "backends/headless/headless_backend.h"
#include "bench_support.h"
#include "gameplay/gameplay.h"
#include "pc/pc.h"
#include "shell/frame.h"
#include "shell/graphics_start.h"
#include "state/game.h"
#include "state/machine_blob.h"

namespace {

// A machine ten seconds into play, shooting and steering, with its notes still sounding.
struct MachineInPlay {
  GameFolderCopy folder;
  HeadlessBackend backend;
  Pc pc{backend, ModuleName::zorbalon, folder.dir};
  Game game{pc};

  MachineInPlay() {
    enter_graphics_screen(game);
    make_timer_slots(game);
    load_palette_and_font(game);
    load_sprite_sheet(pc, game.assets, "zorbalon.img");
    setup_playfield(game);
    setup_wave(game);
    for (int frame = 0; frame < 700; ++frame) {
      game.field.lives = 3;
      if (game.field.invaders_left == 0) setup_wave(game);
      if (frame % 9 == 0) {
        pc.keyboard_event(KeyEvent{scan::space, false, true, ' '});
        pc.keyboard_event(KeyEvent{scan::space, false, false, ' '});
      }
      pc.keyboard_event(KeyEvent{scan::ctrl, false, frame % 120 < 50});
      play_frame();
    }
  }

  // One frame, the headless clock moved to each of its waits.
  void play_frame() {
    FramePlay frame;
    for (Step s = step(game, frame); !s.done(); s = step(game, frame)) {
      backend.advance_to(pc.port(), s.until_s());
      pc.wait_ended();
    }
  }
};

void BM_SaveMachine(benchmark::State& state) {
  MachineInPlay m;
  std::vector<uint8_t> blob;
  for (auto _ : state) {
    save_machine(m.pc, m.game, blob);
    benchmark::DoNotOptimize(blob.data());
  }
  state.counters["blob_bytes"] = double(blob.size());
}
BENCHMARK(BM_SaveMachine)->Unit(benchmark::kMicrosecond);

void BM_LoadMachine(benchmark::State& state) {
  MachineInPlay m;
  const std::vector<uint8_t> blob = save_machine(m.pc, m.game);
  for (auto _ : state) load_machine(blob, m.pc, m.game);
  state.counters["blob_bytes"] = double(blob.size());
}
BENCHMARK(BM_LoadMachine)->Unit(benchmark::kMicrosecond);

// Run-ahead's frame: save, play one frame, load back.
void BM_SaveFrameLoad(benchmark::State& state) {
  MachineInPlay m;
  std::vector<uint8_t> blob;
  for (auto _ : state) {
    save_machine(m.pc, m.game, blob);
    m.play_frame();
    load_machine(blob, m.pc, m.game);
  }
}
BENCHMARK(BM_SaveFrameLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
