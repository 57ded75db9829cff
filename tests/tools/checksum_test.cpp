// tallyr's checksum: blocks of 1,024 bytes in one shared buffer, words up to a rounded index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "checker/checksum.h"

namespace fs = std::filesystem;

namespace {

// The rule restated byte by byte: a block of r bytes sums r / 2 words when r is even; when
// r = 2k + 1 it sums k + 1 words if k is even (taking one stale byte) and k words if k is odd.
std::vector<int32_t> reference_sums(const std::vector<std::vector<uint8_t>>& files) {
  std::vector<uint8_t> buffer(1024, 0);
  std::vector<int32_t> sums;
  for (const auto& file : files) {
    int64_t sum = 0;
    size_t at = 0;
    for (;;) {
      size_t r = std::min<size_t>(1024, file.size() - at);
      std::copy(file.begin() + long(at), file.begin() + long(at + r), buffer.begin());
      at += r;
      size_t words = r % 2 == 0 ? r / 2 : ((r - 1) / 2) % 2 == 0 ? (r - 1) / 2 + 1 : (r - 1) / 2;
      for (size_t w = 0; w < words; ++w) {
        int value = buffer[2 * w] + 256 * buffer[2 * w + 1];
        sum += value >= 32768 ? value - 65536 : value;
      }
      if (r < 1024) break;
    }
    sums.push_back(int32_t(uint32_t(uint64_t(sum) & 0xFFFFFFFFu)));
  }
  return sums;
}

struct TempFiles {
  fs::path dir = fs::temp_directory_path() / ("zorb-sum-" + std::to_string(std::random_device{}()));
  TempFiles() { fs::create_directories(dir); }
  ~TempFiles() { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
};

std::vector<uint8_t> pattern(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = uint8_t(random());
  return bytes;
}

}  // namespace

TEST(AddBlock, RoundsTheLastWordIndexHalvesToEven) {
  std::array<uint8_t, 1024> block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i + 1);
  auto word = [&](int w) { return int32_t(int16_t(block[2 * w] | (block[2 * w + 1] << 8))); };
  struct Case {
    int r, words;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1},      {4, 2},
               {5, 3}, {7, 3}, {9, 5}, {1023, 511}, {1024, 512}};
  for (const Case& c : cases) {
    int32_t expected = 0;
    for (int w = 0; w < c.words; ++w) expected += word(w);
    EXPECT_EQ(add_block(block, c.r, 0), expected) << "r = " << c.r;
  }
}

TEST(AddBlock, WordsAreSignedAndTheSumWrapsAround) {
  std::array<uint8_t, 1024> block{};
  block[0] = 0xFF, block[1] = 0xFF;  // -1
  block[2] = 0x00, block[3] = 0x80;  // -32768
  EXPECT_EQ(add_block(block, 4, 0), -32769);
  block[0] = 0xFF, block[1] = 0x7F;  // 32767
  EXPECT_EQ(add_block(block, 2, INT32_MAX), INT32_MIN + 32766);
  EXPECT_EQ(add_block(block, 4, INT32_MIN), INT32_MAX);  // 32767 - 32768 below the bottom
}

TEST(ChecksumFiles, TinyFilesByHand) {
  TempFiles t;
  // 1 byte: its word's high byte is the buffer's, still 0. 3 bytes: the last is not summed.
  EXPECT_EQ(checksum_files({t.write("one", {0x05})}), std::vector<int32_t>{5});
  EXPECT_EQ(checksum_files({t.write("three", {0x01, 0x02, 0x03})}), std::vector<int32_t>{0x0201});
  EXPECT_EQ(checksum_files({t.write("empty", {})}), std::vector<int32_t>{0});
  // After a file that left 0x80 in byte 1, a 1-byte file sums 0x8005.
  EXPECT_EQ(checksum_files({t.write("two", {0x00, 0x80}), t.write("one", {0x05})}),
            (std::vector<int32_t>{-32768, -32763}));
}

TEST(ChecksumFiles, MatchesTheRuleOverSizesAndOrdersThatShareTheBuffer) {
  TempFiles t;
  std::vector<size_t> sizes = {0, 1, 3, 1024, 1025, 1027, 2048, 5};
  std::vector<std::vector<uint8_t>> contents;
  std::vector<std::string> paths;
  for (size_t i = 0; i < sizes.size(); ++i) {
    contents.push_back(pattern(sizes[i], unsigned(i + 1)));
    paths.push_back(t.write("f" + std::to_string(i), contents.back()));
  }
  // Forward, backward and interleaved: a short block reads what the previous file left.
  std::vector<std::vector<size_t>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {6, 1, 3, 7, 4, 2, 5, 0}, {1}, {4}, {5}};
  for (const auto& order : orders) {
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> names;
    for (size_t i : order) {
      files.push_back(contents[i]);
      names.push_back(paths[i]);
    }
    EXPECT_EQ(checksum_files(names), reference_sums(files));
  }
  // 1025 bytes: the second block's word is its byte with byte 1 of the first block.
  const auto& f = contents[4];
  int32_t first_block = reference_sums({std::vector<uint8_t>(f.begin(), f.begin() + 1024)})[0];
  EXPECT_EQ(checksum_files({paths[4]})[0], first_block + int16_t(f[1024] | (f[1] << 8)));
}

TEST(ChecksumFiles, NamesAFileItCannotRead) {
  try {
    checksum_files({"/nonexistent/zorb/file"});
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/zorb/file"), std::string::npos);
  }
}
