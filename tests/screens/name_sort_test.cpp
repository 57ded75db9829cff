// The menu's name order: ascending by byte value, whatever order the disk gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "screens/directory_scan.h"

namespace {

TEST(SortNames, OrdersByUnsignedBytes) {
  struct Case {
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {{}, {}},
      {{"ONE.IMG"}, {"ONE.IMG"}},
      {{"ZORBALON.IMG", "VINTO.IMG"}, {"VINTO.IMG", "ZORBALON.IMG"}},
      // '.' (46) sorts before letters, '_' (95) after capitals, a prefix before its longer names
      {{"A_.IMG", "AB.IMG", "A.IMG", "A"}, {"A", "A.IMG", "AB.IMG", "A_.IMG"}},
      // bytes above 127 sort last, as unsigned codes
      {{"\xE9T\xC9.IMG", "ZZ.IMG", "\x80.IMG"}, {"ZZ.IMG", "\x80.IMG", "\xE9T\xC9.IMG"}},
      {{"B.IMG", "B.IMG", "A.IMG"}, {"A.IMG", "B.IMG", "B.IMG"}},
  };
  for (const Case& c : cases) {
    auto names = c.in;
    sort_names(names);
    EXPECT_EQ(names, c.out);
  }
}

TEST(SortNames, AgreesWithAFullSortOnShuffledLists) {
  std::mt19937 rng(7);
  for (int n = 2; n <= 40; ++n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      std::string name;
      for (int j = 0; j < 1 + int(rng() % 8); ++j) name += char('A' + rng() % 6);
      names.push_back(name + ".IMG");
    }
    auto expected = names;
    std::sort(expected.begin(), expected.end());
    sort_names(names);
    EXPECT_EQ(names, expected) << n << " names";
  }
}

}  // namespace
