#pragma once
// zorbsim's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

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
};

// Throws std::invalid_argument with a message that names the bad option.
SimOptions parse_options(const std::vector<std::string>& args);

// Warnings about options that are valid but do nothing (a --shot after the last frame).
std::vector<std::string> option_warnings(const SimOptions& options);

extern const char* const zorbsim_usage;
