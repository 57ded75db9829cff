#include "devices/memory.h"

#include <algorithm>

Memory::Memory() { reset(); }

void Memory::reset() {
  bytes_.fill(0);
  std::copy(rom_font_8x8.begin(), rom_font_8x8.end(), bytes_.begin() + rom_font_linear);
  set_bios_word(bios_key_head, bios_key_ring_start);
  set_bios_word(bios_key_tail, bios_key_ring_start);
}

void Memory::write(uint32_t linear_address, uint8_t value) {
  linear_address &= size - 1;
  if (linear_address >= 0xF0000) return;  // the BIOS ROM does not take writes
  bytes_[linear_address] = value;
}

uint16_t Memory::read_word(uint32_t linear_address) const {
  return uint16_t(read(linear_address) | (read(linear_address + 1) << 8));
}

void Memory::write_word(uint32_t linear_address, uint16_t value) {
  write(linear_address, uint8_t(value & 0xFF));
  write(linear_address + 1, uint8_t(value >> 8));
}

std::span<uint8_t> Memory::data(uint16_t offset, uint32_t length) {
  if (uint32_t(offset) + length > 0x10000) return {};
  return std::span<uint8_t>(bytes_).subspan(linear(program_data_segment, 0) + offset, length);
}
