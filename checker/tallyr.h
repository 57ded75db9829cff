#pragma once
// tallyr's main sequence: sum the five support files, report, leave the result file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

class Pc;

// The command tail, leading blanks removed and in capitals, is "L" exactly.
bool listing_mode(std::string_view command_tail);

// Runs the checker over the built-in table (see checker_table.h), leaving its result file in
// `result_folder` (empty: the current directory); always ends the program.
[[noreturn]] void run_tallyr(Pc& pc, std::span<const int32_t> table,
                             const std::filesystem::path& result_folder = {});
