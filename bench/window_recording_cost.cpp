// What recording costs the window: the path every refresh and every key takes through the
// window's input queue into the recorder, for a second of play, and the save of a long
// session's recording at a game's end (on a thread of its own in the window).
//   bench_window_recording_cost
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "backends/sdl/step_keys.h"
#include "backends/sdl/timed_input.h"
#include "recording/recorder.h"
#include "recording/recording.h"

namespace {

constexpr int refreshes_a_second = 70;
// A busy player: a key going down or up every seven refreshes.
constexpr int key_changes_a_second = 10;

struct Machine : MachineKeys {
  void key_event(const KeyEvent&) override { ++keys; }
  void release_all_keys() override {}
  bool game_in_play() const override { return true; }
  int keys = 0;
};

// One second of play: every refresh passes the window's hook, and the keys enter through the
// queue into the recorder and the step's keys, as SdlBackend and WindowRecording have them.
void BM_OneSecondOfPlayRecorded(benchmark::State& state) {
  Recorder recorder(RecordingHeader{}, std::nullopt);
  Machine machine;
  StepKeys step_keys(machine);
  TimedInput input;
  input.attach(step_keys);
  input.on_entered = [&](const TimedInputEvent& event) { recorder.key(event.refresh, event.key); };
  bool restart_pending = false;
  std::function<void(uint64_t)> before_refreshes_pass = [&](uint64_t) {
    if (restart_pending) restart_pending = false;
  };
  uint64_t refresh = 0;
  for (auto _ : state) {
    for (int r = 0; r < refreshes_a_second; ++r) {
      if (r % (refreshes_a_second / key_changes_a_second) == 0)
        input.key_event({scan::space, false, (r / 7) % 2 == 0, ' ', ' '});
      before_refreshes_pass(refresh);
      ++refresh;
      input.enter_through(refresh);
      machine.keys += int(step_keys.keys().size());  // the step takes them
      step_keys.clear();
    }
  }
  benchmark::DoNotOptimize(machine.keys);
}
// An hour of play, its keys kept in memory as the window keeps them: the time of one
// iteration is that of a second of play, so 10 us would be 0.001 % of a core.
BENCHMARK(BM_OneSecondOfPlayRecorded)->Iterations(3600)->Repetitions(5)->ReportAggregatesOnly();

// The save at a game's end: a session of `minutes` of busy play written as a file's bytes.
void BM_SaveSession(benchmark::State& state) {
  Recorder recorder(RecordingHeader{}, std::string(690, ' '));
  const uint64_t refreshes = uint64_t(state.range(0)) * 60 * refreshes_a_second;
  for (uint64_t r = 1; r <= refreshes; r += refreshes_a_second / key_changes_a_second)
    recorder.key(r, {scan::space, false, (r / 7) % 2 == 0, ' ', ' '});
  size_t bytes = 0;
  for (auto _ : state) bytes = write_recording(recorder.finish(refreshes, "stopped")).size();
  state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_SaveSession)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
