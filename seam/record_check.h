#pragma once
// A stepped routine's record taken from outside (a loaded machine) is checked against the
// states its routine can take before anything runs on it: each record says with
// valid(RecordCheck&) which of its values make sense, calling its parts' checks, and the
// check names the innermost record that is wrong, for the refusal to say.
//
//   bool FadeOut::valid(RecordCheck& check) const {
//     return check.that(at <= At::next_level && level >= 0 && level <= 64, "the fade");
//   }
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

class RecordCheck {
 public:
  // `holds`, passed on; a false one names `record`, unless a part of it was named first.
  bool that(bool holds, std::string_view record) {
    if (!holds && wrong_.empty()) wrong_ = record;
    return holds;
  }
  // The record found wrong, or empty.
  std::string_view wrong() const { return wrong_; }

 private:
  std::string_view wrong_;
};

// Records come in as bytes, so a bool may hold any byte: read it as one, never as a bool.
inline bool is_bool_byte(const bool& flag) {
  uint8_t byte = 0;
  std::memcpy(&byte, &flag, 1);
  return byte <= 1;
}

// A number that is neither NaN nor infinite and lies within [low, high].
inline bool finite_within(double value, double low, double high) {
  return std::isfinite(value) && value >= low && value <= high;
}
