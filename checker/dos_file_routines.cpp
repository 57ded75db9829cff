/*
 * Each routine loads the registers for one service, raises DOS interrupt 0x21 through call, and
 * takes a set carry flag as failure. On success, open and read hand back AX as the handle or the
 * byte count. Open must come first, since the other three need its handle. The input block is
 * shared, so a register set by one routine is still loaded for the next.
 */
#include "checker/dos_file_routines.h"

#include <algorithm>

namespace {
constexpr uint16_t carry_flag = 1;
}

DosFileRoutines::DosFileRoutines(Pc& pc)
    : pc_(pc), name_buffer_(pc.allocate_data(name_buffer_bytes)) {}

bool DosFileRoutines::call(DosRegisters& in_block) {
  int interrupt_number = 0x21;
  pc_.call_dos(interrupt_number, in_block, out_);
  return (out_.flags & carry_flag) != 0;
}

int16_t DosFileRoutines::DosOpenFile(const std::string& name, int16_t access_mode) {
  // DOS reads the name from the program's memory.
  if (name.size() > name_buffer_bytes) raise_error(illegal_function_call);
  auto bytes = pc_.memory().data(name_buffer_, uint32_t(name.size()));
  std::copy(name.begin(), name.end(), bytes.begin());

  // The service number sits in the high byte and the access mode in the low one, so mode 0 gives
  // 0x3D00.
  in_.ax = uint16_t(0x3D00 + access_mode);
  in_.ds = program_data_segment;
  in_.dx = name_buffer_;
  if (!call(in_)) return int16_t(out_.ax);

  // Every open failure is a missing file to the checker.
  pc_.print_text("Wowsers... The file ", false);
  pc_.set_text_colour(14);
  pc_.print_text(name, false);  // its zero byte is the blank before the next word
  pc_.set_text_colour(7);
  pc_.print_text("is missing!", true);
  pc_.print_text("Sorry, but without this file Zorbalon will not run.", true);
  pc_.print_text("Try a fresh copy of this program.", true);
  pc_.print_text("", true);
  pc_.print_text("Press any key to continue.", true);
  while (pc_.read_key().empty()) pc_.pace_empty_key_poll();
  pc_.end_program();
}

void DosFileRoutines::DosMoveFilePointer(int16_t method, int16_t handle) {
  in_.ax = uint16_t(0x4200 + method);
  in_.bx = uint16_t(handle);
  // CX and DX together form the offset. DX was last loaded with a buffer address, so both must be
  // cleared or the pointer would move to that number.
  in_.cx = 0;
  in_.dx = 0;
  if (!call(in_)) return;

  pc_.print_text("DosMoveFilePointer error : ", true);
  if (out_.ax == 1) pc_.print_text("invalid function", true);
  if (out_.ax == 6) pc_.print_text(invalid_handle_text, true);
  pc_.end_program();
}

int16_t DosFileRoutines::DosReadFile(int16_t handle, int16_t count, uint16_t buffer_offset) {
  in_.ax = 0x3F00;
  in_.bx = uint16_t(handle);
  in_.cx = uint16_t(count);
  in_.ds = program_data_segment;
  in_.dx = buffer_offset;
  if (!call(in_)) return int16_t(out_.ax);

  // Indexed by the DOS error code; the null entry only fills slot 0, and the range test below
  // keeps it from being printed.
  static constexpr const char* code_texts[] = {
      nullptr,
      "invalid function",
      "file not found",
      "path not found",
      "no handles available",
      "access denied",
      invalid_handle_text,
  };
  pc_.print_text("DosReadFile error : ", false);
  if (out_.ax >= 1 && out_.ax <= 6) pc_.print_text(code_texts[out_.ax], true);
  pc_.end_program();
}

void DosFileRoutines::DosCloseFile(int16_t handle) {
  in_.ax = 0x3E00;
  in_.bx = uint16_t(handle);
  if (!call(in_)) return;
  pc_.print_text("DosCloseFile error : ", true);
  pc_.print_text("Invalid handle.", true);
}
