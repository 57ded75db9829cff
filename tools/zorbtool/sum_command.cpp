// zorbtool sum FILE...: tallyr's sums, one a line, in the order given.
// zorbtool sum --table NAME=FILE...: tallyr's whole built-in file table, each name with its sum.
#include <cstdio>
#include <filesystem>

#include "checker/checksum.h"
#include "commands.h"
#include "sources.h"

namespace {

struct TableEntry {
  std::string name;
  std::string path;
};

// Every file must be there: a table with a file left out would check the rest against the
// wrong sums, so the build stops and names the file instead.
std::vector<TableEntry> table_entries(const std::vector<std::string>& words) {
  std::vector<TableEntry> entries;
  for (const std::string& word : words) {
    size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0)
      throw ToolError("expected NAME=FILE, got " + word);
    TableEntry entry{word.substr(0, equals), word.substr(equals + 1)};
    if (entry.path.empty()) throw ToolError(entry.name + ": this build makes no such file");
    std::error_code error;
    if (!std::filesystem::is_regular_file(entry.path, error))
      throw ToolError(entry.name + ": " + entry.path + " is missing");
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace

int sum_command(const Arguments& arguments) {
  bool table = !arguments.empty() && arguments[0] == "--table";
  std::vector<std::string> words(arguments.begin() + (table ? 1 : 0), arguments.end());
  if (words.empty()) throw ToolError("expected one file or more");
  if (!table) {
    for (int32_t sum : checksum_files(words)) std::printf("%ld\n", long(sum));
    return 0;
  }
  // The sums share one block buffer, so they are computed in the table's own order.
  std::vector<TableEntry> entries = table_entries(words);
  std::vector<std::string> paths;
  for (const TableEntry& entry : entries) paths.push_back(entry.path);
  std::vector<int32_t> sums = checksum_files(paths);
  for (size_t i = 0; i < entries.size(); ++i)
    std::printf("  {\"%s\", %ld},\n", entries[i].name.c_str(), long(sums[i]));
  return 0;
}
