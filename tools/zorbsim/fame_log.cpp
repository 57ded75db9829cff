#include "zorbsim/fame_log.h"

#include <stdexcept>

#include "halloffame/fame_records.h"
#include "pc/pc.h"

namespace {

// The hall-of-fame file as it stands, as a JSON string of hex digits, or null.
std::string fame_file_json(Pc& pc) {
  if (!pc.disk().ordinary_file_exists(fame_file_name)) return "null";
  std::ifstream in(*pc.disk().find(fame_file_name), std::ios::binary);
  if (!in) return "null";
  std::string text = "\"";
  for (char c; in.get(c);) {
    static constexpr char digits[] = "0123456789abcdef";
    text += digits[uint8_t(c) >> 4];
    text += digits[uint8_t(c) & 15];
  }
  return text + "\"";
}

}  // namespace

FameLog::FameLog(const std::string& path) {
  if (path.empty()) return;
  out_.open(path);
  if (!out_) throw std::runtime_error("cannot write " + path);
}

// Each line is flushed, so a reader following the log sees it as the run goes.
void FameLog::program_started(Pc& pc, int program_start, uint64_t refresh) {
  if (!out_.is_open()) return;
  out_ << "{\"start\":" << program_start << ",\"refresh\":" << refresh
       << ",\"table\":" << fame_file_json(pc) << "}" << std::endl;
}

void FameLog::game_over(int program_start, uint64_t refresh, int32_t score) {
  if (!out_.is_open()) return;
  out_ << "{\"game_over\":" << program_start << ",\"refresh\":" << refresh << ",\"score\":" << score
       << "}" << std::endl;
}

void FameLog::name_entry(int program_start, uint64_t refresh) {
  if (!out_.is_open()) return;
  out_ << "{\"name_entry\":" << program_start << ",\"refresh\":" << refresh << "}" << std::endl;
}
