#pragma once
// The game's side of the support-file check: run the checker, read its result file.
#include <cstdint>
#include <string_view>

#include "host/result_file.h"

class Pc;

int16_t check_support_files(Pc& pc);
int16_t file_exists(Pc& pc, std::string_view name);
