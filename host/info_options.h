#pragma once
// `--version` and `--help`, answered alike by every program of the project.
#include <optional>
#include <string_view>

// When the only argument is --version ("zorbalon 1.0") or --help, prints the answer to stdout and
// returns the exit status (0); otherwise nothing. `help` is the program's usage text.
// The version --version prints ("1.0").
std::string_view program_version();

std::optional<int> answer_info_option(int argc, char** argv, std::string_view program,
                                      std::string_view help);
