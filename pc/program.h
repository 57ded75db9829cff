#pragma once
// The top of a program: runs its body, and turns the three early stops into their effects.
// An error report is shown on the text screen and copied to stderr, a key is waited for,
// and the program ends non-zero; a restart drops the run and starts the body afresh.
#include <array>
#include <cstdint>
#include <type_traits>
#include <functional>

#include "pc/pc.h"
#include "seam/record_check.h"

// The same as a stepped routine: the body's run, or the error report's key wait, and then
// the status the program ends with.
struct ProgramLife {
  enum class At : uint8_t { body, error_report, ended } at = At::body;
  // Saved as its bytes: spare bytes in place of padding, so that copies keep every byte.
  std::array<uint8_t, 3> spare{};
  int32_t status = 0;
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::ended && status >= 0 && status <= 255, "the program's life");
  }
};
static_assert(std::has_unique_object_representations_v<ProgramLife>);
void end_program_life(Pc& pc, ProgramLife& life, int status);
void report_program_error(Pc& pc, ProgramLife& life, const ProgramError& error);
Step step_error_report(Pc& pc, ProgramLife& life);

// step_body() steps the body, which may end, restart or stop the program by throwing;
// restart_body() begins it afresh once the machine is reset for a restart.
template <class StepBody, class RestartBody>
Step step(Pc& pc, ProgramLife& life, StepBody&& step_body, RestartBody&& restart_body) {
  for (;;) {
    switch (life.at) {
      case ProgramLife::At::body:
        try {
          const Step s = step_body();
          if (!s.done()) return s;
          end_program_life(pc, life, 0);
        } catch (const EndProgram& end) {
          pc.drop_program();
          end_program_life(pc, life, end.status);
        } catch (const RestartProgram&) {
          pc.drop_program();
          pc.reset_for_restart();
          restart_body();
        } catch (const ProgramError& error) {
          pc.drop_program();
          report_program_error(pc, life, error);
        }
        break;
      case ProgramLife::At::error_report:
        return step_error_report(pc, life);
      case ProgramLife::At::ended:
        return Step::finished();
    }
  }
}

// Shows the error report for `error` on the text screen and stderr (no key wait).
void show_error_report(Pc& pc, const ProgramError& error);
