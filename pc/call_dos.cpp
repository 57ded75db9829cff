// Software interrupts: the DOS services both programs use, over the virtual PC's memory
// and its DosDisk. Pointers arrive as segment:offset into the 1 MiB address space.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pc/pc.h"

namespace {

constexpr uint16_t carry = 1;
constexpr size_t dta_size = 43;

std::string read_asciiz(const Memory& memory, uint32_t address, size_t max = 128) {
  std::string text;
  for (size_t i = 0; i < max; ++i) {
    const uint8_t c = memory.read(address + uint32_t(i));
    if (c == 0) break;
    text += char(c);
  }
  return text;
}

void fill_dta(Memory& memory, uint32_t address, const std::string& name) {
  for (size_t i = 0; i < dta_size; ++i) memory.write(address + uint32_t(i), 0);
  memory.write(address + 21, 0x20);  // archive: an ordinary file
  for (size_t i = 0; i < 13; ++i)
    memory.write(address + 30 + uint32_t(i), i < name.size() ? uint8_t(name[i]) : 0);
}

// One service call: the result registers start as a copy of the input; a failure sets carry
// and leaves its error code in AX.
struct DosCall {
  const DosRegisters& in;
  DosRegisters& out;
  uint32_t dx_address;  // DS:DX, the buffer or file name of most services

  uint8_t function() const { return uint8_t(in.ax >> 8); }
  uint8_t subfunction() const { return uint8_t(in.ax & 0xFF); }
  void fail(uint16_t code) {
    out.ax = code;
    out.flags |= carry;
  }
  void succeed() { out.flags &= uint16_t(~carry); }
};

// Find first (4Eh) or find next (4Fh): the name goes into the disk transfer area.
void find_file(DosCall& call, DosDisk& disk, Memory& memory, uint32_t dta_address) {
  const bool first = call.function() == 0x4E;
  auto name = first ? disk.find_first(read_asciiz(memory, call.dx_address)) : disk.find_next();
  if (!name) {
    call.fail(first ? 2 : 18);  // file not found, no more files
    return;
  }
  fill_dta(memory, dta_address, *name);
  call.out.ax = 0;
  call.succeed();
}

void open_file(DosCall& call, DosDisk& disk, const Memory& memory) {
  uint16_t handle = 0;
  const std::string name = read_asciiz(memory, call.dx_address);
  if (uint16_t error = disk.handle_open(name, call.subfunction(), handle)) {
    call.fail(error);
    return;
  }
  call.out.ax = handle;
  call.succeed();
}

void read_file(DosCall& call, DosDisk& disk, Memory& memory) {
  std::vector<uint8_t> buffer(call.in.cx);
  uint16_t count = 0;
  if (uint16_t error = disk.handle_read(call.in.bx, buffer, count)) {
    call.fail(error);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) memory.write(call.dx_address + i, buffer[i]);
  call.out.ax = count;
  call.succeed();
}

// The offset arrives in CX:DX, the new position leaves in DX:AX.
void move_file_pointer(DosCall& call, DosDisk& disk) {
  uint32_t position = 0;
  const int32_t offset = int32_t((uint32_t(call.in.cx) << 16) | call.in.dx);
  if (uint16_t error = disk.handle_seek(call.in.bx, call.subfunction(), offset, position)) {
    call.fail(error);
    return;
  }
  call.out.ax = uint16_t(position & 0xFFFF);
  call.out.dx = uint16_t(position >> 16);
  call.succeed();
}

void close_file(DosCall& call, DosDisk& disk) {
  if (uint16_t error = disk.handle_close(call.in.bx))
    call.fail(error);
  else
    call.succeed();
}

// CH hours, CL minutes, DH seconds, DL hundredths, from the BIOS tick count.
void time_of_day(DosCall& call, uint32_t ticks) {
  const uint64_t hundredths = uint64_t(double(ticks) * 100.0 / Pc::tick_hz);
  call.out.cx = uint16_t(((hundredths / 360000) << 8) | ((hundredths / 6000) % 60));
  call.out.dx = uint16_t((((hundredths / 100) % 60) << 8) | (hundredths % 100));
  call.succeed();
}

}  // namespace

void Pc::call_dos(int& interrupt_number, const DosRegisters& in, DosRegisters& out) {
  if (interrupt_number < 0 || interrupt_number > 255) {
    interrupt_number = -1;
    return;
  }
  if (interrupt_number != 0x21) raise_error(illegal_function_call);

  out = in;
  // Of the flags only carry, parity, auxiliary, zero, sign, trap, interrupt, direction and
  // overflow pass in; the service sets carry itself.
  out.flags = uint16_t(in.flags & 0x0FD5);
  const uint16_t ds = in.ds == 0xFFFF ? program_data_segment : in.ds;
  DosCall call{in, out, Memory::linear(ds, in.dx)};

  switch (call.function()) {
    case 0x1A:  // set disk transfer address
      dta_segment_ = ds;
      dta_offset_ = in.dx;
      call.succeed();
      break;
    case 0x4E:  // find first
    case 0x4F:  // find next
      find_file(call, disk_, memory_, Memory::linear(dta_segment_, dta_offset_));
      break;
    case 0x3D:
      open_file(call, disk_, memory_);
      break;
    case 0x3F:
      read_file(call, disk_, memory_);
      break;
    case 0x42:
      move_file_pointer(call, disk_);
      break;
    case 0x3E:
      close_file(call, disk_);
      break;
    case 0x2C:
      time_of_day(call, tick_count());
      break;
    default:
      call.fail(1);  // invalid function
  }
}
