#include "checker/checksum.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// The last word index of a block: r / 2 - 1 in floating point, halves to the even
// neighbour, as the checker always rounded. An odd r therefore sums one byte too many or
// one too few, depending on r.
int last_word_index(int r) {
  double value = r / 2.0 - 1.0;
  double below = std::floor(value);
  double fraction = value - below;
  if (fraction > 0.5) return int(below) + 1;
  if (fraction < 0.5) return int(below);
  return std::fmod(below, 2.0) == 0.0 ? int(below) : int(below) + 1;
}

}  // namespace

int32_t add_block(std::span<const uint8_t, 1024> block, int r, int32_t sum) {
  if (r < 0) r = 0;
  if (r > 1024) r = 1024;
  uint32_t total = uint32_t(sum);  // unsigned so the wraparound is defined
  for (int i = 0; i <= last_word_index(r); ++i) {
    auto word = int16_t(uint16_t(block[size_t(2 * i)] | (block[size_t(2 * i + 1)] << 8)));
    total += uint32_t(int32_t(word));
  }
  return int32_t(total);
}

std::vector<int32_t> checksum_files(const std::vector<std::string>& paths) {
  // One buffer for every block of every file: a short block sums what an earlier one left.
  std::array<uint8_t, 1024> block{};
  std::vector<int32_t> sums;
  for (const std::string& path : paths) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot open " + path);
    int32_t sum = 0;
    for (;;) {
      size_t r = std::fread(block.data(), 1, block.size(), file);
      if (std::ferror(file)) {
        std::fclose(file);
        throw std::runtime_error("cannot read " + path);
      }
      sum = add_block(block, int(r), sum);
      if (r < block.size()) break;
    }
    std::fclose(file);
    sums.push_back(sum);
  }
  return sums;
}
