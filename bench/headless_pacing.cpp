// The frame pacing of the game loop against the host clock, on the headless backend with
// real-time sleeps: bench_headless_pacing [seconds]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "backends/headless/headless_backend.h"
#include "pc/pc.h"
#include "shell/zorbalon.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  const uint64_t refreshes = uint64_t(seconds * Pc::refresh_hz);
  GameFolderCopy folder;
  HeadlessBackend backend;
  for (const TimedKey& key : play_keys(refreshes)) backend.schedule(key.refresh, key.key);
  backend.last_refresh = refreshes;
  backend.realtime = true;
  std::vector<uint64_t> shown;
  std::vector<double> host;
  shown.reserve(refreshes + 1);
  host.reserve(refreshes + 1);
  double play_cpu0 = -1, play_wall0 = 0;
  backend.on_refresh = [&](uint64_t refresh) {
    shown.push_back(refresh);
    host.push_back(host_now_s());
    if (refresh == play_from_refresh) {
      play_cpu0 = process_cpu_s();
      play_wall0 = host_now_s();
    }
  };
  Pc pc(backend, ModuleName::zorbalon, folder.dir);
  const double cpu0 = process_cpu_s(), wall0 = host_now_s();
  try {
    zorbalon_program(pc);
  } catch (const SimulationStopped&) {
  }
  const double cpu = process_cpu_s() - cpu0, wall = host_now_s() - wall0;
  PacingReport report = pacing_report(shown, host, cpu, wall);
  if (play_cpu0 >= 0)
    report.play_cpu_share = (process_cpu_s() - play_cpu0) / (host_now_s() - play_wall0);
  print_pacing_report("headless backend, real-time sleeps", report);
  return 0;
}
