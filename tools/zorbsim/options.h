#pragma once
// zorbsim's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "seam/backend.h"

struct SimOptions {
  std::string dir;
  std::string user_dir;  // the player's own folder, laid over dir (empty: none)
  std::string script;
  uint64_t frames = 70 * 60 * 60;  // an hour of play unless told otherwise
  double clock_s = 12 * 3600.0;
  Backend::Date date{};
  std::vector<std::pair<uint64_t, std::string>> shots;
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

// Throws std::invalid_argument with a message that names the bad option.
SimOptions parse_options(const std::vector<std::string>& args);

// Warnings about options that are valid but do nothing (a --shot after the last frame).
std::vector<std::string> option_warnings(const SimOptions& options);

extern const char* const zorbsim_usage;
