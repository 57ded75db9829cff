// How fast the game runs headless, in refreshes of virtual time per host second: the
// whole start-up, the menu and play, as zorbsim runs it.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "backends/headless/headless_backend.h"
#include "pc/pc.h"
#include "state/game.h"
#include "shell/zorbalon.h"

namespace {

void BM_HeadlessGameLoop(benchmark::State& state) {
  const uint64_t refreshes = uint64_t(state.range(0));
  GameFolderCopy folder;
  const auto keys = play_keys(refreshes);
  uint64_t total = 0, played = 0;
  for (auto _ : state) {
    HeadlessBackend backend;
    for (const TimedKey& key : keys) backend.schedule(key.refresh, key.key);
    backend.last_refresh = refreshes;
    Pc pc(backend, ModuleName::zorbalon, folder.dir);
    try {
      zorbalon_program(pc, [&](const Game&) { ++played; });
    } catch (const SimulationStopped&) {
    }
    total += backend.refreshes_passed();
  }
  state.counters["refreshes_per_s"] =
      benchmark::Counter(double(total), benchmark::Counter::kIsRate);
  // Frames of play among the refreshes, so a run stuck in a menu shows.
  state.counters["play_share"] = double(played) / double(total);
  state.counters["x_realtime"] =
      benchmark::Counter(double(total) / Pc::refresh_hz, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessGameLoop)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
