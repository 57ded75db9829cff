#pragma once
// A program of the current directory run by the machine as a stepped routine: while it runs
// the machine waits for the program, a refresh at a time. Its host side (the child and its
// pipes) is held by the Pc (pc/program_in_progress.h): a machine waiting for a program
// cannot be saved as bytes.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/scratch_folder.h"
#include "seam/record_check.h"
#include "seam/step.h"

class Pc;

struct ProgramRun {
  enum class At : uint8_t {
    on_key_waits,       // the child has virtual time at its key waits
    key_wait_answered,  // a refresh passed for a key wait the ring had no key for
    on_host_clock,      // the child broke off the handshake: the machine follows the host
    host_clock_refreshed,
    ended,
  };
  At at = At::on_key_waits;
  bool valid(RecordCheck& check) const { return check.that(at <= At::ended, "the program's run"); }
};

// Starts the program (as Pc::run_command does, with `kept_folder` removed with the run) and
// returns where its run stands; no command line is a run already ended.
ProgramRun start_program_run(Pc& pc, std::string_view command_line,
                             const std::vector<std::string>& environment,
                             std::unique_ptr<ScratchFolder> kept_folder = {});
// Done once the program has ended and its output is shown. The Pc keeps the run's host side
// until Pc::drop_program, so that a folder kept with it can still be read.
Step step(Pc& pc, ProgramRun& run);
