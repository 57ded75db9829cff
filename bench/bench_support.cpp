/*
 * Prepares a benchmark run of the game and judges its timing afterwards. A scratch copy of the
 * game folder and a scripted key list go into a run; the caller collects refresh numbers and host
 * times as it goes, with CPU and wall time taken as differences between two clock readings. Those
 * become a report of periods and lateness, which is then printed with a verdict. The functions
 * share no state, so the report carries everything from the measuring to the printing.
 */
#include "bench_support.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "pc/pc.h"

namespace fs = std::filesystem;

GameFolderCopy::GameFolderCopy() {
  const char* from_env = std::getenv("ZORB_GAME_DIR");
  fs::path source = from_env ? fs::path(from_env) : fs::path("game");
  if (!fs::is_directory(source))
    throw std::runtime_error("no game folder at " + source.string() + " (set ZORB_GAME_DIR)");
  // The process id keeps concurrent benchmarks apart, but two copies alive in one process would
  // share this folder, and the second would empty it under the first.
  dir = fs::temp_directory_path() / ("zorb-bench-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(source)) {
    // Only the top level is copied; subfolders are skipped.
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
  }
}

GameFolderCopy::~GameFolderCopy() {
  // With an error code, a failed delete is dropped instead of thrown out of the destructor.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

std::vector<TimedKey> play_keys(uint64_t refreshes) {
  std::vector<TimedKey> keys;
  // Each key goes up two refreshes after it goes down, before the next press, so the list stays in
  // refresh order.
  auto press = [&](uint64_t refresh, uint8_t scan_code, char character) {
    keys.push_back({refresh, KeyEvent{scan_code, false, true, character}});
    keys.push_back({refresh + 2, KeyEvent{scan_code, false, false, character}});
  };
  for (uint64_t r = 40; r <= 400; r += 60) press(r, scan::enter, 0);
  for (uint64_t r = 420, n = 0; r < refreshes; r += 12, ++n) {
    if (n % 2 == 0)
      press(r, scan::space, ' ');
    else
      press(r, scan::enter, 0);
  }
  return keys;
}

PacingReport pacing_report(const std::vector<uint64_t>& refreshes,
                           const std::vector<double>& host_s, double cpu_s, double wall_s) {
  PacingReport report;
  std::vector<double> periods;
  // The first half second holds the start-up (window, checker run), not the pace.
  const size_t settle = std::min<size_t>(35, host_s.size());
  for (size_t i = settle + 1; i < host_s.size(); ++i) {
    // The subtraction is unsigned, so refresh numbers must not decrease. A step from 100 to 103
    // counts two missed refreshes and one period of a third of the elapsed time.
    uint64_t gap = refreshes[i] - refreshes[i - 1];
    if (gap == 0) continue;
    report.missed_refreshes += gap - 1;
    periods.push_back((host_s[i] - host_s[i - 1]) / double(gap));
  }
  report.periods = periods.size();
  report.cpu_share = wall_s > 0 ? cpu_s / wall_s : 0;
  if (periods.empty()) return report;
  double sum = 0;
  for (double p : periods) sum += p;
  report.mean_period_s = sum / double(periods.size());
  const double nominal = 1.0 / Pc::refresh_hz;
  std::vector<double> errors;
  errors.reserve(periods.size());
  for (double p : periods) errors.push_back(std::abs(p - nominal));
  std::vector<double> lateness;
  // The smallest offset from the nominal line becomes zero lateness, so the host clock's origin
  // cancels out and a steady drift shows as growing lateness.
  double earliest = 1e300;
  for (size_t i = settle; i < host_s.size(); ++i)
    earliest = std::min(earliest, host_s[i] - double(refreshes[i]) * nominal);
  for (size_t i = settle; i < host_s.size(); ++i)
    lateness.push_back(host_s[i] - double(refreshes[i]) * nominal - earliest);
  std::sort(lateness.begin(), lateness.end());
  // Nearest rank: 150 values give ceil(148.5) - 1, index 148; below 100 values this is the
  // maximum.
  report.p99_lateness_s = lateness[std::min(lateness.size() - 1,
                                            size_t(std::ceil(0.99 * double(lateness.size()))) - 1)];
  report.max_lateness_s = lateness.back();
  std::sort(periods.begin(), periods.end());
  // Sorted apart from the periods, so the two p99 figures may come from different refreshes.
  std::sort(errors.begin(), errors.end());
  size_t p99 = std::min(periods.size() - 1, size_t(std::ceil(0.99 * double(periods.size()))) - 1);
  report.p99_period_s = periods[p99];
  report.p99_error_s = errors[p99];
  report.max_period_s = periods.back();
  return report;
}

void print_pacing_report(const char* title, const PacingReport& r) {
  const double nominal = 1.0 / Pc::refresh_hz;
  std::printf("%s\n", title);
  std::printf("  periods measured     %llu (missed refreshes %llu)\n",
              (unsigned long long)r.periods, (unsigned long long)r.missed_refreshes);
  std::printf("  nominal period       %.4f ms\n", nominal * 1e3);
  std::printf("  mean period          %.4f ms (%+.4f %% off)\n", r.mean_period_s * 1e3,
              (r.mean_period_s / nominal - 1) * 100);
  std::printf("  p99 period           %.4f ms\n", r.p99_period_s * 1e3);
  std::printf("  p99 |period - nom.|  %.4f ms\n", r.p99_error_s * 1e3);
  std::printf("  max period           %.4f ms\n", r.max_period_s * 1e3);
  std::printf("  p99 / max lateness   %.4f / %.4f ms\n", r.p99_lateness_s * 1e3,
              r.max_lateness_s * 1e3);
  std::printf("  CPU share            %.2f %% of a core\n", r.cpu_share * 100);
  if (r.play_cpu_share >= 0)
    std::printf("  CPU share in play    %.2f %% of a core (from refresh %llu)\n",
                r.play_cpu_share * 100, (unsigned long long)play_from_refresh);
  // A negative play share means play was not reached, and the whole run's share is judged instead.
  // With no periods the mean is 0, which fails the target.
  const double share = r.play_cpu_share >= 0 ? r.play_cpu_share : r.cpu_share;
  bool ok =
      std::abs(r.mean_period_s / nominal - 1) <= 0.002 && r.p99_error_s <= 0.001 && share < 0.05;
  std::printf("  targets (mean 0.2 %%, p99 1 ms, CPU 5 %%): %s\n", ok ? "met" : "NOT met");
}

double process_cpu_s() {
  // This clock adds up all threads, so a share can exceed one core.
  std::timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double host_now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
