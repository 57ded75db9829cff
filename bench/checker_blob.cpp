// The whole machine saved and loaded while the checker runs in-process (the page, the
// libretro core) and waits on a missing file's report: the blob's size, and the time of each,
// which a run-ahead front end pays every frame of those refreshes too.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench_support.h"
#include "checker/checksum.h"
#include "checker/in_process_tallyr.h"
#include "host/host_files.h"
#include "shell/zorbalon_machine.h"

namespace {

// The checker in-process over the table of the folder as copied.
class InProcessHost : public HostServices {
 public:
  explicit InProcessHost(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    for (const char* name :
         {"zorbalon", "default.pal", "zorbalon.fnt", "VINTO.IMG", "zorbalon.img"})
      paths.push_back((folder / name).string());
    const std::vector<int32_t> sums = checksum_files(paths);
    const char* const names[] = {"ZORBALON.EXE", "DEFAULT.PAL", "ZORBALON.FNT", "VINTO.IMG",
                                 "ZORBALON.IMG"};
    std::string text;
    for (size_t i = 0; i < sums.size(); ++i)
      text += std::string("{\"") + names[i] + "\", " + std::to_string(sums[i]) + "},\n";
    table_ = checker_table_from_text(text).value_or(std::vector<int32_t>{});
  }
  HostFiles& files() override { return files_; }
  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path&,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>& environment,
                                              bool) override {
    return start_in_process_tallyr({.table = table_, .game_file = {}}, folder, arguments,
                                   environment);
  }
  std::unique_ptr<ChildProgram> resume_program(const std::filesystem::path&,
                                               const std::filesystem::path& folder,
                                               const std::vector<std::string>& environment,
                                               ByteReader& saved) override {
    return resume_in_process_tallyr({}, folder, environment, saved);
  }

 private:
  std::vector<int32_t> table_;
  PosixHostFiles files_;
};

// VINTO.IMG missing: the checker reports it and waits for a key from refresh 1 on.
struct CheckerWaiting {
  GameFolderCopy folder;
  InProcessHost host{folder.dir};  // summed while the folder is whole
  bool removed = std::filesystem::remove(folder.dir / "VINTO.IMG");
  ZorbalonMachine machine{setup(folder, host)};

  static MachineSetup setup(const GameFolderCopy& folder, HostServices& host) {
    MachineSetup s;
    s.own_folder = folder.dir;
    s.host = &host;
    return s;
  }
  CheckerWaiting() {
    while (machine.refresh() < 60) machine.step({});
    if (!removed) throw std::runtime_error("VINTO.IMG was not there to remove");
  }
};

void BM_SaveWhileTheCheckerWaits(benchmark::State& state) {
  CheckerWaiting m;
  std::vector<uint8_t> blob;
  for (auto _ : state) {
    m.machine.save(blob);
    benchmark::DoNotOptimize(blob.data());
  }
  state.counters["blob_bytes"] = double(blob.size());
}
BENCHMARK(BM_SaveWhileTheCheckerWaits)->Unit(benchmark::kMicrosecond);

void BM_LoadWhileTheCheckerWaits(benchmark::State& state) {
  CheckerWaiting m;
  const std::vector<uint8_t> blob = m.machine.save();
  for (auto _ : state) {
    if (m.machine.load(blob)) state.SkipWithError("the machine refused its own blob");
  }
}
BENCHMARK(BM_LoadWhileTheCheckerWaits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
