#pragma once
// tallyr's own four DOS file routines (interrupt 0x21, services 0x3D, 0x42, 0x3F, 0x3E).
// Each reports a failed service on the text screen in its own words; open, move and read
// then end the program, close carries on.
#include <cstdint>
#include <string>

#include "pc/pc.h"

class DosFileRoutines {
 public:
  explicit DosFileRoutines(Pc& pc);

  // name ends in a zero byte; returns the handle. A failure is reported as a missing file.
  int16_t DosOpenFile(const std::string& name, int16_t access_mode);
  // To offset 0 by method (0: from the start).
  void DosMoveFilePointer(int16_t method, int16_t handle);
  // Reads up to count bytes into the data segment at buffer_offset; returns the bytes read.
  int16_t DosReadFile(int16_t handle, int16_t count, uint16_t buffer_offset);
  void DosCloseFile(int16_t handle);

  // The text both the read and the move routines print for DOS error code 6.
  static constexpr const char* invalid_handle_text = "invalid handle";

 private:
  bool call(DosRegisters& in_block);  // true when the service failed (carry set)

  Pc& pc_;
  // The one input and one output block all four routines share: each sets only what its
  // service needs, and the rest keep what earlier calls left.
  DosRegisters in_{};
  DosRegisters out_{};
  uint16_t name_buffer_ = 0;
  static constexpr uint16_t name_buffer_bytes = 128;
};
