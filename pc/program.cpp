#include "pc/program.h"

#include <cstdio>
#include <string>

namespace {

std::string hex4(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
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

int run_program(Pc& pc, const std::function<void(Pc&)>& body) {
  while (true) {
    try {
      body(pc);
      pc.disk().close_all();
      return 0;
    } catch (const EndProgram& end) {
      pc.disk().close_all();
      return end.status;
    } catch (const RestartProgram&) {
      pc.reset_for_restart();
    } catch (const ProgramError& error) {
      pc.disk().close_all();
      show_error_report(pc, error);
      while (pc.read_key().empty()) pc.pace_empty_key_poll();
      return 1;
    }
  }
}
