// Bytes written as runs of zeros and of others come back exactly, whatever their runs'
// lengths, and a stream that does not add up is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seam/zero_runs.h"

namespace {

std::vector<uint8_t> bytes_of(std::initializer_list<std::pair<size_t, uint8_t>> runs) {
  std::vector<uint8_t> bytes;
  for (const auto& [count, value] : runs) bytes.insert(bytes.end(), count, value);
  return bytes;
}

TEST(ZeroRuns, EveryShapeOfRunsComesBackExactly) {
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> counting(70000);
  for (size_t i = 0; i < counting.size(); ++i) counting[i] = uint8_t(1 + i % 255);
  std::vector<uint8_t> sparse_zeros = counting;  // short zero runs kept among the others
  for (size_t i = 0; i < sparse_zeros.size(); i += 9)
    for (size_t j = i; j < i + 7 && j < sparse_zeros.size(); ++j) sparse_zeros[j] = 0;
  const Case cases[] = {
      {"nothing", {}},
      {"one byte", {7}},
      {"one zero", {0}},
      {"zeros past the longest run", bytes_of({{200000, 0}})},
      {"others past the longest run", counting},
      {"zero runs of seven among others past the longest run", sparse_zeros},
      {"others, then zeros to the end", bytes_of({{3, 9}, {5, 0}})},
      {"zeros, others, a run of eight zeros, others", bytes_of({{20, 0}, {4, 1}, {8, 0}, {4, 2}})},
      {"a graphics screen of zeros between pages", bytes_of({{4096, 0x5a}, {64000, 0}, {100, 3}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> written;
    ByteWriter out(written);
    write_zero_runs(out, c.bytes);
    ByteReader in(written);
    EXPECT_EQ(read_zero_runs(in, 1u << 20), c.bytes);
    EXPECT_EQ(in.remaining(), 0u);
  }
  // Worth it where zeros are most of it: a screen of zeros costs a few counts.
  std::vector<uint8_t> written;
  ByteWriter out(written);
  write_zero_runs(out, bytes_of({{4096, 0x5a}, {64000, 0}, {100, 3}}));
  EXPECT_LT(written.size(), 4096u + 100u + 32u);
}

TEST(ZeroRuns, RunsThatDoNotAddUpAreRefused) {
  std::vector<uint8_t> written;
  ByteWriter out(written);
  write_zero_runs(out, bytes_of({{10, 0}, {10, 4}}));
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    size_t largest;
  };
  std::vector<uint8_t> longer = written;
  longer[0] = 21;  // declares more than its runs hold
  std::vector<uint8_t> shorter = written;
  shorter[0] = 15;  // its runs overrun what it declares
  std::vector<uint8_t> empty_run = {4, 0, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {"cut short", {written.begin(), written.end() - 3}, 1000},
      {"more declared than held", longer, 1000},
      {"runs past the length", shorter, 1000},
      {"a run of nothing", empty_run, 1000},
      {"longer than its kind", written, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteReader in(c.bytes);
    EXPECT_THROW(read_zero_runs(in, c.largest), BlobRefused);
  }
}

}  // namespace
