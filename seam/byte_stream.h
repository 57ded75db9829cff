#pragma once
// The bytes of a saved machine: values written little-endian one after the other, in tagged
// sections that carry their length. The reader checks every read against what is left and
// refuses, with a message, whatever it cannot take: a short, long or damaged input ends in
// BlobRefused and never in a read past its end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A saved machine that cannot be taken up; what() says why.
struct BlobRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A section's four-letter tag as the number it is written as.
constexpr uint32_t section_tag(std::string_view four_letters) {
  uint32_t tag = 0;
  for (size_t i = 0; i < 4 && i < four_letters.size(); ++i)
    tag |= uint32_t(uint8_t(four_letters[i])) << (8 * i);
  return tag;
}

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void u8(uint8_t value) { out_.push_back(value); }
  void u16(uint16_t value) { put(value, 2); }
  void u32(uint32_t value) { put(value, 4); }
  void u64(uint64_t value) { put(value, 8); }
  void i16(int16_t value) { u16(uint16_t(value)); }
  void i32(int32_t value) { u32(uint32_t(value)); }
  void f32(float value) { u32(__builtin_bit_cast(uint32_t, value)); }
  void f64(double value) { u64(__builtin_bit_cast(uint64_t, value)); }
  void boolean(bool value) { u8(value ? 1 : 0); }
  template <class E>
  requires std::is_enum_v<E>
  void enumeration(E value) { i32(int32_t(value)); }
  void bytes(std::span<const uint8_t> values);
  void words(std::span<const int16_t> values);
  void text(std::string_view value);  // its length, then its bytes

  // A section: its tag and a length filled in by end_section.
  size_t begin_section(uint32_t tag);
  void end_section(size_t mark);

  size_t size() const { return out_.size(); }
  // Writes over two bytes already written at `at` (a count known only afterwards).
  void patch_u16(size_t at, uint16_t value);

 private:
  void put(uint64_t value, int byte_count);
  std::vector<uint8_t>& out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t u8() { return uint8_t(get(1)); }
  uint16_t u16() { return uint16_t(get(2)); }
  uint32_t u32() { return uint32_t(get(4)); }
  uint64_t u64() { return get(8); }
  int16_t i16() { return int16_t(u16()); }
  int32_t i32() { return int32_t(u32()); }
  float f32() { return __builtin_bit_cast(float, u32()); }
  double f64() { return __builtin_bit_cast(double, u64()); }
  bool boolean();  // 0 or 1; anything else is refused
  // An integer refused outside [low, high].
  int32_t i32_within(int32_t low, int32_t high);
  // An enumeration whose values run from 0 to last.
  template <class E>
  requires std::is_enum_v<E> E enumeration(E last) { return E(i32_within(0, int32_t(last))); }
  std::span<const uint8_t> bytes(size_t count);
  void words(std::span<int16_t> out);
  std::string text(size_t longest);

  // The next section, which must carry this tag; its bytes are read by the reader returned.
  ByteReader section(uint32_t tag);
  // Refuses bytes left over: a section read to its end is the whole of it.
  void expect_end() const;

  size_t remaining() const { return bytes_.size() - at_; }

 private:
  uint64_t get(int byte_count);
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// A 64-bit digest of bytes that a damaged or cut blob fails to match. Not a defence against
// someone who means to forge one: a blob is the player's own.
uint64_t blob_digest(std::span<const uint8_t> bytes);
