#pragma once
// The PC's real-mode address space: 1 MiB of bytes, reached as segment:offset.
// The BIOS data area lives at segment 0x40, the 8 x 8 character set at F000:FA6E,
// and each program gets one 64 KiB data segment for buffers it hands to DOS.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "seam/byte_stream.h"

constexpr uint16_t bios_data_segment = 0x40;
constexpr uint16_t rom_font_segment = 0xFFA6;  // with offset 14: linear 0xFFA6E
constexpr uint32_t rom_font_linear = 0xFFA6E;
constexpr uint16_t program_data_segment = 0x1000;

// Offsets in the BIOS data area.
constexpr uint16_t bios_shift_flags = 0x17;
constexpr uint16_t bios_key_head = 0x1A;
constexpr uint16_t bios_key_tail = 0x1C;
constexpr uint16_t bios_key_ring_start = 0x1E;
constexpr uint16_t bios_key_ring_end = 0x3E;  // one past the last entry
constexpr uint16_t bios_tick_count = 0x6C;

class Memory {
 public:
  static constexpr uint32_t size = 0x100000;

  Memory();
  // Back to the state at power-on: zeros, the ROM font, an empty keyboard ring.
  void reset();

  static uint32_t linear(uint16_t segment, uint16_t offset) {
    return (uint32_t(segment) * 16 + offset) & (size - 1);
  }
  uint8_t read(uint32_t linear_address) const { return bytes_[linear_address & (size - 1)]; }
  void write(uint32_t linear_address, uint8_t value);  // ROM stays read-only
  uint16_t read_word(uint32_t linear_address) const;
  void write_word(uint32_t linear_address, uint16_t value);

  uint8_t bios(uint16_t offset) const { return read(linear(bios_data_segment, offset)); }
  void set_bios(uint16_t offset, uint8_t value) { write(linear(bios_data_segment, offset), value); }
  uint16_t bios_word(uint16_t offset) const { return read_word(linear(bios_data_segment, offset)); }
  void set_bios_word(uint16_t offset, uint16_t value) {
    write_word(linear(bios_data_segment, offset), value);
  }

  // A window onto the program's data segment, bounds-checked: empty when it would leave it.
  std::span<uint8_t> data(uint16_t offset, uint32_t length);

  // Saved as the RAM's pages that are not all zeros; the ROM is the same in every machine.
  static constexpr uint32_t page_bytes = 1024;
  static constexpr uint32_t ram_pages = 0xF0000 / page_bytes;
  void save(ByteWriter& out) const;
  // Loading takes two steps, so a blob refused later changes nothing: the pages are read and
  // checked (they stay views into the blob), then taken up once the whole machine has been.
  struct SavedPages {
    std::vector<std::pair<uint16_t, std::span<const uint8_t>>> pages;
    // A BIOS data word as the pages hold it (0 on a page left out).
    uint16_t bios_word(uint16_t offset) const;
  };
  static SavedPages read_saved(ByteReader& in);
  void restore(const SavedPages& saved);

 private:
  std::array<uint8_t, size> bytes_{};
};

// The project's own 8 x 8 character set for codes 0-127, row bytes top first, bit 7 leftmost.
extern const std::array<uint8_t, 128 * 8> rom_font_8x8;
