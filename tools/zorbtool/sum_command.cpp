// zorbtool sum [--cpp] FILE...: tallyr's sums, one a line, in the order given.
#include <cstdio>

#include "checker/checksum.h"
#include "commands.h"
#include "sources.h"

int sum_command(const Arguments& arguments) {
  bool cpp = !arguments.empty() && arguments[0] == "--cpp";
  std::vector<std::string> files(arguments.begin() + (cpp ? 1 : 0), arguments.end());
  if (files.empty()) throw ToolError("expected one file or more");
  for (int32_t sum : checksum_files(files)) {
    // --cpp: lines of an initializer list, included by tallyr's table of expected sums.
    if (cpp)
      std::printf("  %ld,\n", long(sum));
    else
      std::printf("%ld\n", long(sum));
  }
  return 0;
}
