/*
 * Performs DOS file services by filling a shared input block, raising the interrupt through Pc and
 * reading the shared output block. Open, move and read print a failure and hand it back as an
 * empty result or false, while close only prints it. The next call reuses the output block, so a
 * result must be taken from it before then.
 */
#include "checker/dos_file_routines.h"

#include <algorithm>

namespace {
constexpr uint16_t carry_flag = 1;
}

DosFileBlocks DosFileBlocks::allocate(Pc& pc) {
  DosFileBlocks blocks;
  blocks.name_buffer = pc.allocate_data(name_buffer_bytes);
  return blocks;
}

// True means failure, so the routines take their success path on !call(in).
bool DosFileRoutines::call(DosRegisters& in_block) {
  int interrupt_number = 0x21;
  pc_.call_dos(interrupt_number, in_block, blocks_.out);
  return (blocks_.out.flags & carry_flag) != 0;
}

std::optional<int16_t> DosFileRoutines::DosOpenFile(const std::string& name, int16_t access_mode) {
  // DOS reads the name from the program's memory.
  if (name.size() > DosFileBlocks::name_buffer_bytes) raise_error(illegal_function_call);
  // Only name.size() bytes are copied, so the name must bring its own zero byte. Without it, DOS
  // would read on into whatever an earlier, longer name left. A size of 128 still fits; 129 is
  // refused above.
  auto bytes = pc_.memory().data(blocks_.name_buffer, uint32_t(name.size()));
  std::copy(name.begin(), name.end(), bytes.begin());

  DosRegisters& in = blocks_.in;
  // The service number sits in the high byte and the mode in the low one: mode 0 gives 0x3D00,
  // mode 2 gives 0x3D02.
  in.ax = uint16_t(0x3D00 + access_mode);
  in.ds = program_data_segment;
  in.dx = blocks_.name_buffer;
  if (!call(in)) return int16_t(blocks_.out.ax);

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
  return std::nullopt;
}

bool DosFileRoutines::DosMoveFilePointer(int16_t method, int16_t handle) {
  DosRegisters& in = blocks_.in;
  in.ax = uint16_t(0x4200 + method);
  in.bx = uint16_t(handle);
  in.cx = 0;
  in.dx = 0;
  if (!call(in)) return true;

  pc_.print_text("DosMoveFilePointer error : ", true);
  if (blocks_.out.ax == 1) pc_.print_text("invalid function", true);
  if (blocks_.out.ax == 6) pc_.print_text(invalid_handle_text, true);
  return false;
}

std::optional<int16_t> DosFileRoutines::DosReadFile(int16_t handle, int16_t count,
                                                    uint16_t buffer_offset) {
  DosRegisters& in = blocks_.in;
  in.ax = 0x3F00;
  in.bx = uint16_t(handle);
  in.cx = uint16_t(count);
  in.ds = program_data_segment;
  in.dx = buffer_offset;
  // Zero bytes read is a success, meaning the end of the file; only an empty result means failure.
  if (!call(in)) return int16_t(blocks_.out.ax);

  // Indexed by DOS error code, so 5 gives "access denied". The range test below keeps the null
  // entry at 0 from being printed.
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
  if (blocks_.out.ax >= 1 && blocks_.out.ax <= 6) pc_.print_text(code_texts[blocks_.out.ax], true);
  return std::nullopt;
}

void DosFileRoutines::DosCloseFile(int16_t handle) {
  DosRegisters& in = blocks_.in;
  in.ax = 0x3E00;
  in.bx = uint16_t(handle);
  if (!call(in)) return;
  pc_.print_text("DosCloseFile error : ", true);
  pc_.print_text("Invalid handle.", true);
}
