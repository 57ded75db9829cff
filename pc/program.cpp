/*
 * Carries out the endings that the step loop catches. A normal or requested end closes the files
 * and records its status at once. A program error closes them, shows the report and parks the life
 * in error_report, where later steps poll for a key before ending it.
 */
#include "pc/program.h"

#include <cstdio>
#include <string>

namespace {

std::string hex4(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Takes the low 16 bits from the top digit down, keeping leading zeros: 0x2C gives "002C".
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 15];
  return out;
}

}  // namespace

void show_error_report(Pc& pc, const ProgramError& error) {
  if (pc.display().mode() != VideoMode::text) pc.set_text_mode();
  const std::string module = pc.module() == ModuleName::zorbalon ? "ZORBALON" : "TALLYR";
  const std::string line = std::string(error.what()) + " in " + "module " + module +
                           " at address " + hex4(program_data_segment) + ":" + hex4(error.location);
  pc.print_text(line, true);
  pc.print_text("Hit any key to return to system", true);
  std::fprintf(stderr, "%s\nHit any key to return to system\n", line.c_str());
  pc.last_error_report = line;
}

void end_program_life(Pc& pc, ProgramLife& life, int status) {
  pc.disk().close_all();
  life.status = status;
  life.at = ProgramLife::At::ended;
}

void report_program_error(Pc& pc, ProgramLife& life, const ProgramError& error) {
  pc.disk().close_all();
  show_error_report(pc, error);
  life.at = ProgramLife::At::error_report;
}

Step step_error_report(Pc& pc, ProgramLife& life) {
  for (;;) {
    if (!pc.read_key().empty()) {
      // Files were already closed by report_program_error, so only the status remains to be set.
      life.status = 1;
      life.at = ProgramLife::At::ended;
      return Step::finished();
    }
    // Without a pace, the loop reads the key again at once.
    if (const std::optional<double> t_s = pc.empty_key_poll_pace_s()) return Step::until(*t_s);
  }
}
