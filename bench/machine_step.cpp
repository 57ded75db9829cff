// The stepped machine as a front end drives it: one refresh of play stepped, and the whole
// machine saved and loaded (a run-ahead front end does both every frame), on a machine in
// play, started from power-on as a player starts it.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "bench_support.h"
#include "shell/zorbalon_machine.h"

namespace {

// A machine stepped from power-on, through the screens, into `refreshes` of play.
struct SteppedInPlay {
  GameFolderCopy folder;
  ZorbalonMachine machine{setup(folder)};
  std::map<uint64_t, std::vector<KeyEvent>> keys;

  static MachineSetup setup(const GameFolderCopy& folder) {
    MachineSetup s;
    s.own_folder = folder.dir;
    return s;
  }
  explicit SteppedInPlay(uint64_t refreshes) {
    for (const TimedKey& key : play_keys(refreshes + 200000)) keys[key.refresh].push_back(key.key);
    while (machine.refresh() < refreshes) step();
  }
  void step() {
    static const std::vector<KeyEvent> none;
    const auto found = keys.find(machine.refresh());
    machine.step(found == keys.end() ? none : found->second);
  }
};

// 5,000 refreshes (71 s) of play from refresh 1,400, all in play: the aimless keys lose the
// cannon now and then, but no game is over within them.
void BM_StepOneRefreshOfPlay(benchmark::State& state) {
  SteppedInPlay m(1400);
  for (auto _ : state) m.step();
  if (!m.machine.game_in_play()) state.SkipWithError("the game left play within the run");
  state.counters["refresh"] = double(m.machine.refresh());
}
BENCHMARK(BM_StepOneRefreshOfPlay)->Unit(benchmark::kMicrosecond)->Iterations(5000);

void BM_SaveSteppedMachine(benchmark::State& state) {
  SteppedInPlay m(1400);
  std::vector<uint8_t> blob;
  for (auto _ : state) {
    m.machine.save(blob);
    benchmark::DoNotOptimize(blob.data());
  }
  state.counters["blob_bytes"] = double(blob.size());
}
BENCHMARK(BM_SaveSteppedMachine)->Unit(benchmark::kMicrosecond);

void BM_LoadSteppedMachine(benchmark::State& state) {
  SteppedInPlay m(1400);
  const std::vector<uint8_t> blob = m.machine.save();
  for (auto _ : state) {
    if (m.machine.load(blob)) state.SkipWithError("the machine refused its own blob");
  }
}
BENCHMARK(BM_LoadSteppedMachine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
