// How fast the game runs headless, in refreshes of virtual time per host second: the
// whole start-up, the menu and play, as zorbsim runs it.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc.h"
#include "shell/zorbalon.h"

namespace {

void BM_HeadlessGameLoop(benchmark::State& state) {
  const uint64_t refreshes = uint64_t(state.range(0));
  GameFolderCopy folder;
  const auto keys = play_keys(refreshes);
  uint64_t total = 0;
  for (auto _ : state) {
    HeadlessBackend backend;
    for (const TimedKey& key : keys) backend.schedule(key.refresh, key.key);
    backend.last_refresh = refreshes;
    Pc pc(backend, ModuleName::zorbalon, folder.dir);
    try {
      zorbalon_program(pc);
    } catch (const SimulationStopped&) {
    }
    total += backend.refreshes_passed();
  }
  state.counters["refreshes_per_s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
  state.counters["x_realtime"] = benchmark::Counter(double(total) / Pc::refresh_hz, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessGameLoop)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
