#pragma once
// tallyr's own four DOS file routines (interrupt 0x21, services 0x3D, 0x42, 0x3F, 0x3E).
// Each reports a failed service on the text screen in its own words; after a failed open,
// move or read the program ends (the caller ends it), after a failed close it carries on.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "pc/pc.h"

// What the routines keep between calls, as plain data: the one input and one output block
// all four share (each sets only what its service needs, and the rest keep what earlier
// calls left), and the buffer in the program's data segment that DOS reads names from.
struct DosFileBlocks {
  DosRegisters in{};
  DosRegisters out{};
  uint16_t name_buffer = 0;
  static constexpr uint16_t name_buffer_bytes = 128;
  auto fields() { return std::tie(in, out, name_buffer); }

  // The blocks of a program starting: its name buffer allocated in the data segment.
  static DosFileBlocks allocate(Pc& pc);
};

// The routines over a program's blocks; made for a call or a step, never kept.
class DosFileRoutines {
 public:
  DosFileRoutines(Pc& pc, DosFileBlocks& blocks) : pc_(pc), blocks_(blocks) {}

  // name ends in a zero byte; returns the handle. A failure is reported as a missing file
  // (the report ends in its prompt for a key) and gives no handle.
  std::optional<int16_t> DosOpenFile(const std::string& name, int16_t access_mode);
  // To offset 0 by method (0: from the start); false when it failed and was reported.
  bool DosMoveFilePointer(int16_t method, int16_t handle);
  // Reads up to count bytes into the data segment at buffer_offset; returns the bytes read,
  // or nothing when it failed and was reported.
  std::optional<int16_t> DosReadFile(int16_t handle, int16_t count, uint16_t buffer_offset);
  void DosCloseFile(int16_t handle);

  // The text both the read and the move routines print for DOS error code 6.
  static constexpr const char* invalid_handle_text = "invalid handle";

 private:
  bool call(DosRegisters& in_block);  // true when the service failed (carry set)

  Pc& pc_;
  DosFileBlocks& blocks_;
};
