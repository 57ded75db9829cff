#pragma once
// zorbsim's --fame-log: one JSON line at every program start with the hall-of-fame file as
// it stands, one at each game's end with its score, which the last frame may not show yet,
// and one where the name's keys begin (the soak's check types the name over again).
#include <cstdint>
#include <fstream>
#include <string>

class Pc;

class FameLog {
 public:
  // Writes to `path`, or nowhere when it is empty; throws std::runtime_error when it cannot.
  explicit FameLog(const std::string& path);

  void program_started(Pc& pc, int program_start, uint64_t refresh);
  void game_over(int program_start, uint64_t refresh, int32_t score);
  void name_entry(int program_start, uint64_t refresh);

 private:
  std::ofstream out_;
};
