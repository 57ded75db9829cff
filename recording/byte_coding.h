#pragma once
// The recording's body: unsigned numbers in seven-bit groups (small numbers take a byte),
// signed ones folded onto them, strings as a length and their bytes. The reader checks every
// count against the bytes left, so damaged bytes are refused rather than read past the end.
#include <cstdint>
#include <string>
#include <string_view>

#include "recording/recording.h"

class ByteWriter {
 public:
  void number(uint64_t value) {
    while (value >= 0x80) {
      bytes_ += char(uint8_t(value) | 0x80);
      value >>= 7;
    }
    bytes_ += char(value);
  }
  void signed_number(int64_t value) { number((uint64_t(value) << 1) ^ uint64_t(value >> 63)); }
  void byte(uint8_t value) { bytes_ += char(value); }
  void text(std::string_view value) {
    number(value.size());
    bytes_ += value;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  uint64_t number() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = byte();
      value |= uint64_t(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return value;
    }
    damaged();
  }
  int64_t signed_number() {
    const uint64_t folded = number();
    return int64_t(folded >> 1) ^ -int64_t(folded & 1);
  }
  uint8_t byte() {
    if (position_ >= bytes_.size()) damaged();
    return uint8_t(bytes_[position_++]);
  }
  std::string text() {
    const uint64_t n = number();
    if (n > bytes_.size() - position_) damaged();
    std::string value(bytes_.substr(position_, size_t(n)));
    position_ += size_t(n);
    return value;
  }
  // A count of things that take at least a byte each, so never more than the bytes left.
  uint64_t count() {
    const uint64_t n = number();
    if (n > bytes_.size() - position_) damaged();
    return n;
  }
  bool at_end() const { return position_ == bytes_.size(); }

  [[noreturn]] static void damaged() { throw RecordingError("the recording's events are damaged"); }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};
