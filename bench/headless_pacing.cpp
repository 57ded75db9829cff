// The frame pacing of the game loop against the host clock: the machine stepped a refresh
// at a time, each step taken when its refresh is due on the host clock (a sleep until then):
// bench_headless_pacing [seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "pc/pc.h"
#include "shell/zorbalon_machine.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  const uint64_t refreshes = uint64_t(seconds * Pc::refresh_hz);
  GameFolderCopy folder;
  std::map<uint64_t, std::vector<KeyEvent>> keys;
  for (const TimedKey& key : play_keys(refreshes)) keys[key.refresh].push_back(key.key);
  const std::vector<KeyEvent> none;
  std::vector<uint64_t> shown;
  std::vector<double> host;
  shown.reserve(refreshes + 1);
  host.reserve(refreshes + 1);
  double play_cpu0 = -1, play_wall0 = 0;
  MachineSetup setup;
  setup.own_folder = folder.dir;
  ZorbalonMachine machine(setup);
  const double cpu0 = process_cpu_s(), wall0 = host_now_s();
  while (machine.refresh() < refreshes && !machine.ended()) {
    // The step that ends at refresh r is taken once r is due, as a window's loop paces it.
    const double due_s = wall0 + double(machine.refresh() + 1) / Pc::refresh_hz;
    const double wait_s = due_s - host_now_s();
    if (wait_s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait_s));
    const auto found = keys.find(machine.refresh());
    machine.step(found == keys.end() ? none : found->second);
    shown.push_back(machine.refresh());
    host.push_back(host_now_s());
    if (machine.refresh() == play_from_refresh) {
      play_cpu0 = process_cpu_s();
      play_wall0 = host_now_s();
    }
  }
  const double cpu = process_cpu_s() - cpu0, wall = host_now_s() - wall0;
  PacingReport report = pacing_report(shown, host, cpu, wall);
  if (play_cpu0 >= 0)
    report.play_cpu_share = (process_cpu_s() - play_cpu0) / (host_now_s() - play_wall0);
  print_pacing_report("stepped machine, real-time sleeps", report);
  return 0;
}
