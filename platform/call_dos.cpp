// Software interrupts: the DOS services both programs use, over the virtual PC's memory
// and its DosDisk. Pointers arrive as segment:offset into the 1 MiB address space.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/pc.h"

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
  auto fail = [&](uint16_t code) {
    out.ax = code;
    out.flags |= carry;
  };
  auto succeed = [&] { out.flags &= uint16_t(~carry); };
  const uint32_t dx_address = Memory::linear(ds, in.dx);

  switch (in.ax >> 8) {
    case 0x1A:  // set disk transfer address
      dta_segment_ = ds;
      dta_offset_ = in.dx;
      succeed();
      break;
    case 0x4E:    // find first
    case 0x4F: {  // find next
      auto name = (in.ax >> 8) == 0x4E ? disk_.find_first(read_asciiz(memory_, dx_address))
                                       : disk_.find_next();
      if (!name) {
        fail((in.ax >> 8) == 0x4E ? 2 : 18);
        break;
      }
      fill_dta(memory_, Memory::linear(dta_segment_, dta_offset_), *name);
      out.ax = 0;
      succeed();
      break;
    }
    case 0x3D: {  // open
      uint16_t handle = 0;
      if (uint16_t error = disk_.handle_open(read_asciiz(memory_, dx_address), in.ax & 0xFF, handle))
        fail(error);
      else {
        out.ax = handle;
        succeed();
      }
      break;
    }
    case 0x3F: {  // read
      std::vector<uint8_t> buffer(in.cx);
      uint16_t count = 0;
      if (uint16_t error = disk_.handle_read(in.bx, buffer, count)) {
        fail(error);
        break;
      }
      for (uint16_t i = 0; i < count; ++i) memory_.write(dx_address + i, buffer[i]);
      out.ax = count;
      succeed();
      break;
    }
    case 0x42: {  // move file pointer
      uint32_t position = 0;
      const int32_t offset = int32_t((uint32_t(in.cx) << 16) | in.dx);
      if (uint16_t error = disk_.handle_seek(in.bx, uint8_t(in.ax & 0xFF), offset, position))
        fail(error);
      else {
        out.ax = uint16_t(position & 0xFFFF);
        out.dx = uint16_t(position >> 16);
        succeed();
      }
      break;
    }
    case 0x3E:  // close
      if (uint16_t error = disk_.handle_close(in.bx))
        fail(error);
      else
        succeed();
      break;
    case 0x2C: {  // time of day
      const uint64_t hundredths = uint64_t(double(tick_count()) * 100.0 / tick_hz);
      out.cx = uint16_t(((hundredths / 360000) << 8) | ((hundredths / 6000) % 60));
      out.dx = uint16_t((((hundredths / 100) % 60) << 8) | (hundredths % 100));
      succeed();
      break;
    }
    default:
      fail(1);  // invalid function
  }
}
