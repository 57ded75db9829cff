// How fast the game runs headless, in refreshes of virtual time per host second: the
// whole start-up, the menu and play, the machine stepped a refresh at a time as zorbsim
// steps it.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "bench_support.h"
#include "pc/pc.h"
#include "shell/zorbalon_machine.h"
#include "state/game.h"

namespace {

void BM_HeadlessGameLoop(benchmark::State& state) {
  const uint64_t refreshes = uint64_t(state.range(0));
  GameFolderCopy folder;
  std::map<uint64_t, std::vector<KeyEvent>> keys;
  for (const TimedKey& key : play_keys(refreshes)) keys[key.refresh].push_back(key.key);
  const std::vector<KeyEvent> none;
  uint64_t total = 0, played = 0;
  for (auto _ : state) {
    MachineSetup setup;
    setup.own_folder = folder.dir;
    setup.watchers.on_frame = [&](const Game&) { ++played; };
    ZorbalonMachine machine(setup);
    while (machine.refresh() < refreshes && !machine.ended()) {
      const auto found = keys.find(machine.refresh());
      machine.step(found == keys.end() ? none : found->second);
    }
    total += machine.refresh();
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
