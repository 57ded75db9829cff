/*
 * Matches a lone argument against two fixed options, prints the answer and hands back an exit
 * status without ending the process.
 */
#include "host/info_options.h"

#include <cstdio>
#include <string>

#ifndef ZORB_VERSION
#define ZORB_VERSION "unknown"
#endif

std::string_view program_version() { return ZORB_VERSION; }

std::optional<int> answer_info_option(int argc, char** argv, std::string_view program,
                                      std::string_view help) {
  // argc counts the program's own name, so 2 means exactly one argument.
  if (argc != 2) return std::nullopt;
  const std::string_view arg = argv[1];
  if (arg == "--version") {
    std::printf("%.*s %s\n", int(program.size()), program.data(), ZORB_VERSION);
    return 0;
  }
  if (arg == "--help") {
    std::fwrite(help.data(), 1, help.size(), stdout);
    return 0;
  }
  return std::nullopt;
}
