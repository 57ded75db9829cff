#pragma once
// The game's side of the support-file check: run the checker, read its result file.
#include <cstdint>
#include <string_view>

#include "host/result_file.h"
#include "pc/program_run.h"
#include "seam/record_check.h"
#include "seam/step.h"

class Pc;

// The check of the support files as a stepped routine: the machine waits for the checker meanwhile.
struct SupportFileCheck {
  enum class At : uint8_t { start, checker_running } at = At::start;
  ProgramRun run;
  int16_t warned = 0;  // once done: 1 when the checker showed its warning
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::checker_running && (warned == 0 || warned == 1) && run.valid(check),
                      "the support-file check");
  }
};
Step step(Pc& pc, SupportFileCheck& check);
int16_t file_exists(Pc& pc, std::string_view name);
