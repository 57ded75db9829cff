#pragma once
// A machine read from a blob and checked, not yet taken up (Pc::read_state).
#include <memory>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/program_in_progress.h"

struct Pc::Saved {
  explicit Saved(const DosDisk& disk_now);

  double now_s = 0;
  uint64_t refreshes = 0;
  double start_time_of_day_s = 0;
  Backend::Date date;

  Memory::SavedPages memory;
  Display display;
  Keyboard keyboard;
  Speaker speaker;
  DosDisk disk;  // the saved files, opened again
  MusicState music;

  uint32_t random_state = 0;
  uint16_t segment = 0;
  uint16_t data_top = 0;
  bool game_in_play = false;
  bool typing_wanted = false;
  uint32_t idle_polls = 0;
  uint64_t last_empty_poll_refresh = 0;
  uint16_t dta_offset = 0;
  uint16_t dta_segment = 0;
  int32_t loops_per_tick = 0;
  float tick_mark = 0;
  std::string command_tail;
  std::vector<std::string> start_notice;
  std::string last_error_report;
  // The program the machine waits for, its child taken up again (none: it waits for none).
  std::unique_ptr<ProgramInProgress> program;
  bool program_takes_running_folder = false;
};
