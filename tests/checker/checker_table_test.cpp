// The built-in table as the checker reads it at start-up, and the listing-mode rule.
#include <gtest/gtest.h>

#include "checker/checker_table.h"
#include "checker/tallyr.h"
#include "seam/errors.h"

namespace {

std::vector<int32_t> codes(std::string_view text) {
  std::vector<int32_t> out;
  for (char c : text) out.push_back(uint8_t(c));
  return out;
}

}  // namespace

TEST(CheckerTable, ReadsSumsNamesAndMessagesInOrder) {
  const std::array<CheckedFile, 5> files = {{{"ZORBALON.EXE", -7},
                                             {"DEFAULT.PAL", 0},
                                             {"ZORBALON.FNT", 2147483647},
                                             {"VINTO.IMG", -2147483647 - 1},
                                             {"ZORBALON.IMG", 12345}}};
  std::vector<int32_t> table = checker_table(files);
  TableReader reader(table);
  CheckerTables tables = read_checker_tables(reader);

  // Each name keeps its own sum: the sums come first, then the names, in the same order.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tables.expected_sums[i], files[i].sum) << i;
    EXPECT_EQ(tables.file_names[i], files[i].name) << i;
  }
  // The lines the user sees as they were always worded, typos and blanks included.
  const std::pair<int, std::string_view> fixed_lines[] = {
      {1, "File Checker Ver 1 "},
      {3, "   "},
      {4, "This program has support files that have been modified"},
      {5, "or are missing. Therfore it's operation may be unpredictable."},
      {6, "You should Have the following files :"},
      {15, "  "},
      {16, "Please obtain a fresh copy of this proqram."},
  };
  for (auto [line, text] : fixed_lines)
    EXPECT_EQ(tables.message_lines[line - 1], text) << "line " << line;
  for (int line : {2, 17}) EXPECT_FALSE(tables.message_lines[line - 1].empty()) << "line " << line;
  EXPECT_THROW(reader.next(), ProgramError);  // nothing left over
}

TEST(CheckerTable, NameEndsWithTheThirdCharacterAfterItsPoint) {
  // Characters after the third one past the point belong to the next name.
  std::vector<int32_t> table = {1, 2, 3, 4, 5};
  for (std::string_view name : {"A.BCDE.FGH", "..XYZ", "LONGNAME.C", "X.Y", "Q.RST"}) {
    auto c = codes(name);
    table.insert(table.end(), c.begin(), c.end());
  }
  for (int line = 0; line < checker_message_count; ++line) table.push_back(0);
  TableReader reader(table);
  CheckerTables tables = read_checker_tables(reader);
  // A point as the third character after a point still ends the name.
  const std::array<std::string, 5> names = {"A.BCD", "E.FGH", "..XYZ", "LONGNAME.CX.", "YQ.RST"};
  EXPECT_EQ(tables.file_names, names);
}

TEST(CheckerTable, ShortTableIsOutOfData) {
  std::vector<int32_t> table = {1, 2, 3, 4, 5, 'A', '.', 'B'};
  TableReader reader(table);
  try {
    read_checker_tables(reader);
    FAIL() << "a table cut short must stop the program";
  } catch (const ProgramError& error) {
    EXPECT_STREQ(error.what(), "Out of DATA");
  }
}

TEST(ListingMode, OnlyAnLAfterLeadingBlanks) {
  const std::pair<std::string_view, bool> cases[] = {
      {"L", true},   {"l", true},   {"   L", true}, {" l", true},  {"", false},
      {"L ", false}, {"LL", false}, {"\tL", false}, {"-L", false}, {"list", false},
  };
  for (auto [tail, listing] : cases) EXPECT_EQ(listing_mode(tail), listing) << '"' << tail << '"';
}
