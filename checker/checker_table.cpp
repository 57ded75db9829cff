/*
 * Builds the checker's table as one flat run of integers and takes it apart again through a
 * TableReader, which alone holds the reading position. No marker separates the sums, names and
 * messages, so the writer and the reader must agree on order and counts. One value too many or too
 * few shifts everything read after it.
 */
#include "checker/checker_table.h"

#include <string_view>

#include "seam/errors.h"

namespace {

// Lines 7 to 14 are read with the rest but never shown.
constexpr std::array<std::string_view, checker_message_count> message_lines = {
    "File Checker Ver 1 ",
    "Support files of Zorbalon",
    "   ",
    "This program has support files that have been modified",
    "or are missing. Therfore it's operation may be unpredictable.",
    "You should Have the following files :",
    "ZORBALON.EXE  the game itself",
    "DEFAULT.PAL   the colour palette",
    "ZORBALON.FNT  the game's font",
    "VINTO.IMG     an image set",
    "ZORBALON.IMG  the standard image set",
    "TALLYR.EXE    this checker",
    "ZORBFAME.SCR  the hall of fame, made by the game",
    "All of them belong in the game's folder.",
    "  ",
    "Please obtain a fresh copy of this proqram.",
    "A fresh copy is in the Zorbalon repository; its README tells you more.",
};

}  // namespace

std::vector<int32_t> checker_table(std::span<const CheckedFile, checker_file_count> files) {
  std::vector<int32_t> table;
  for (const CheckedFile& file : files) table.push_back(file.sum);
  // With no separator written, a name must have exactly three characters after its first point, or
  // the reader cuts it in the wrong place.
  for (const CheckedFile& file : files)
    for (char c : file.name) table.push_back(uint8_t(c));
  for (std::string_view line : message_lines) {
    for (char c : line) table.push_back(uint8_t(c));
    table.push_back(0);
  }
  return table;
}

int32_t TableReader::next() {
  if (position_ >= table_.size()) raise_error("Out of DATA");
  return table_[position_++];
}

CheckerTables read_checker_tables(TableReader& reader) {
  CheckerTables tables;
  for (int32_t& sum : tables.expected_sums) sum = reader.next();

  for (std::string& name : tables.file_names) {
    // The counter starts at the point and is complete at 4: three characters after it.
    int counter = 0;
    while (true) {
      char c = char(reader.next());
      name += c;
      if (counter > 0) ++counter;
      if (counter == 4) break;
      if (c == '.') counter = 1;
    }
  }

  for (std::string& line : tables.message_lines) {
    while (true) {
      int32_t code = reader.next();
      if (code == 0) break;
      line += char(code);
    }
  }
  return tables;
}
