#pragma once
// tallyr's built-in table: one ordered sequence of integers that the program reads from the
// front at start-up (the expected sums, the file names' codes, the message lines).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr int checker_file_count = 5;
constexpr int checker_message_count = 17;

// A file the checker checks: its name as the table spells it, and its sum as shipped.
struct CheckedFile {
  std::string_view name;
  int32_t sum;
};

// The sequence: the five expected sums, the codes of the five file names one after the
// other with no separator, then the seventeen message lines, each ended by a code 0.
std::vector<int32_t> checker_table(std::span<const CheckedFile, checker_file_count> files);

// Reads a table in order; reading past its end ends the program with "Out of DATA".
class TableReader {
 public:
  explicit TableReader(std::span<const int32_t> table) : table_(table) {}
  int32_t next();

 private:
  std::span<const int32_t> table_;
  size_t position_ = 0;
};

// What start-up builds from the table.
struct CheckerTables {
  std::array<int32_t, checker_file_count> expected_sums{};
  std::array<std::string, checker_file_count> file_names;
  std::array<std::string, checker_message_count> message_lines;
};

// Reads the sums, builds each file name up to the third character after its point, and
// each message line up to its code 0.
CheckerTables read_checker_tables(TableReader& reader);
