#pragma once
// The game's side of the support-file check: run the checker, read its result file.
#include <cstdint>
#include <string_view>

class Pc;

// The result file the checker leaves; the same name in both programs.
inline constexpr const char* RESULT_FILE_NAME = "59.301";

int16_t check_support_files(Pc& pc);
int16_t file_exists(Pc& pc, std::string_view name);
