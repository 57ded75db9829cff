#pragma once
// What the game benchmarks share: a scratch copy of the game folder, a key script that
// gets through the start-up into play and keeps playing, and the frame-period figures.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/keyboard.h"

// A fresh folder holding the built game folder's files (ZORB_GAME_DIR, else ./game);
// removed again when the object goes.
struct GameFolderCopy {
  GameFolderCopy();
  ~GameFolderCopy();
  std::filesystem::path dir;
};

// Enter presses through the instructions, the menu, the title and the get-ready screen,
// then fire and Enter (which also ends a name entry) by turns, for `refreshes` refreshes.
struct TimedKey {
  uint64_t refresh;
  KeyEvent key;
};
std::vector<TimedKey> play_keys(uint64_t refreshes);

// Host times of shown refreshes, to the figures the targets are stated in.
struct PacingReport {
  double mean_period_s = 0, p99_period_s = 0, p99_error_s = 0, max_period_s = 0;
  // How late each refresh was noticed against the steady 70.086 Hz line through the earliest.
  double p99_lateness_s = 0, max_lateness_s = 0;
  uint64_t periods = 0, missed_refreshes = 0;
  double cpu_share = 0;        // over the whole run, start-up screens included
  double play_cpu_share = -1;  // from play_from_refresh on, when the run got that far
};
// From here on the bench's keys have taken the game through its start-up screens into play.
constexpr uint64_t play_from_refresh = 700;
PacingReport pacing_report(const std::vector<uint64_t>& refreshes,
                           const std::vector<double>& host_s, double cpu_s, double wall_s);
void print_pacing_report(const char* title, const PacingReport& report);

// CPU time of this process, in seconds.
double process_cpu_s();
double host_now_s();
