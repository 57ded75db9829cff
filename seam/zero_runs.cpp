/*
 * Packs bytes as a total length followed by pairs of 16-bit counts, zeros then others, with the
 * other bytes after each pair. The reader rebuilds them by appending until the declared length is
 * reached, so both sides must agree on this order.
 */
#include "seam/zero_runs.h"

namespace {

constexpr size_t longest_run = 0xFFFF;
// A run of zeros shorter than this stays among the other bytes: it would cost its counts.
constexpr size_t shortest_zero_run = 8;

size_t zeros_at(std::span<const uint8_t> bytes, size_t at, size_t most) {
  size_t n = 0;
  while (at + n < bytes.size() && bytes[at + n] == 0 && n < most) ++n;
  return n;
}

}  // namespace

void write_zero_runs(ByteWriter& out, std::span<const uint8_t> bytes) {
  out.u32(uint32_t(bytes.size()));
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t zeros = zeros_at(bytes, at, longest_run);
    at += zeros;
    size_t others = 0;
    while (at + others < bytes.size() && others < longest_run) {
      // Looking no further than 8 zeros is enough to decide. The bytes 0 0 0 5 and then eight
      // zeros become the pairs (3, 1) and (8, 0).
      const size_t run = zeros_at(bytes, at + others, shortest_zero_run);
      if (run == 0) {
        ++others;
        continue;
      }
      // Zeros that reach the end are left to the next pair however few they are, as they need no
      // bytes there.
      if (run == shortest_zero_run || at + others + run == bytes.size() ||
          others + run > longest_run)
        break;
      others += run;
    }
    out.u16(uint16_t(zeros));
    out.u16(uint16_t(others));
    out.bytes(bytes.subspan(at, others));
    at += others;
  }
}

std::vector<uint8_t> read_zero_runs(ByteReader& in, size_t largest) {
  const uint32_t size = in.u32();
  if (size > largest) throw BlobRefused("the saved bytes are longer than any of their kind");
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    const size_t zeros = in.u16(), others = in.u16();
    // An empty pair would add nothing and keep this loop going on damaged input.
    if (zeros + others == 0 || bytes.size() + zeros + others > size)
      throw BlobRefused("the saved runs of bytes do not add up");
    bytes.resize(bytes.size() + zeros, 0);
    const std::span<const uint8_t> run = in.bytes(others);
    bytes.insert(bytes.end(), run.begin(), run.end());
  }
  return bytes;
}
