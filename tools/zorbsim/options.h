#pragma once
// zorbsim's command line: the headless run's options and zorbsim's own outputs, from one
// table that gives both the parser and the help.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "backends/headless/headless_options.h"
#include "backends/headless/option_table.h"

struct SimOptions : HeadlessOptions {
  std::string user_dir;  // the player's own folder, laid over dir (empty: none)
  std::string text, wav, trace;
  std::string player;    // a command that answers every frame's trace line with keys
  std::string fame_log;  // the hall-of-fame file at every program start and each game's final score
  bool realtime = false;
  // Host seconds the checker may run without saying hello, or between two key waits.
  uint64_t checker_timeout_s = 10;
  // Whether a checker that breaks off the key-wait handshake may go on by the host clock (the
  // run may then not repeat) rather than end the run with an error.
  bool allow_host_clock = false;
  std::string record;  // write the run's recording here
  std::string replay;  // play this recording instead of a script
  std::string verify;  // replay this recording quietly and say what score it reaches
  std::string info;    // print this recording's header
};

// Every option zorbsim takes, in the order the help shows them.
std::span<const CommandOption<SimOptions>> zorbsim_options();

// Throws std::invalid_argument with a message that names the bad option.
SimOptions parse_options(const std::vector<std::string>& args);

// Warnings about options that are valid but do nothing (a --shot after the last frame).
std::vector<std::string> option_warnings(const SimOptions& options);

// What --help prints.
std::string zorbsim_usage();
