#pragma once
// The three ways a run stops early all unwind to the top of the program.
#include <cstdint>
#include <stdexcept>
#include <string>

// A primitive could not do its work: shown as the error report, then a key, then the end.
struct ProgramError : std::runtime_error {
  explicit ProgramError(const std::string& message, uint16_t at = 0)
      : std::runtime_error(message), location(at) {}
  uint16_t location;  // printed as the offset half of the report's address
};

// end_program: the run is over with this exit status.
struct EndProgram {
  int status = 0;
};

// restart_program: the run is dropped and the program starts afresh in the same process.
struct RestartProgram {};

// The window was closed: stop at once, like pulling the plug.
struct PowerOff {};

[[noreturn]] inline void raise_error(const std::string& message, uint16_t location = 0) {
  throw ProgramError(message, location);
}

inline const char* const illegal_function_call = "Illegal function call";
