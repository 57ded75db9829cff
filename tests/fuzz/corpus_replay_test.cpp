// Replays the kept fuzz corpus (tests/fuzz/corpus/<target>/*) through the targets, so the
// interesting inputs the fuzzers found stay covered by the normal suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryKeptInputRunsClean) {
  const fs::path corpus = fs::path(ZORB_FUZZ_CORPUS);
  int inputs = 0;
  for (const auto& dir : fs::directory_iterator(corpus)) {
    FuzzTarget target = fuzz_target_named(dir.path().filename().string());
    ASSERT_NE(target, nullptr) << "no target for " << dir.path();
    for (const auto& file : fs::directory_iterator(dir.path())) {
      std::ifstream in(file.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
      SCOPED_TRACE(file.path().string());
      EXPECT_EQ(target(bytes.data(), bytes.size()), 0);
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0);
}
