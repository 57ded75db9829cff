/*
 * Keeps the machine's 1 MiB in one flat byte array; write() wraps addresses to 20 bits and drops
 * those from 0xF0000 up. A snapshot is a count, then each RAM page with a nonzero byte behind its
 * page number. Loading calls read_saved, which checks the pages without touching the machine, then
 * restore, which copies them in, so the blob must outlive both.
 */
#include "devices/memory.h"

#include <algorithm>
#include <cstring>

Memory::Memory() { reset(); }

void Memory::reset() {
  bytes_.fill(0);
  // Copied straight into the array, since write() would drop these ROM addresses.
  std::copy(rom_font_8x8.begin(), rom_font_8x8.end(), bytes_.begin() + rom_font_linear);
  set_bios_word(bios_key_head, bios_key_ring_start);
  set_bios_word(bios_key_tail, bios_key_ring_start);
}

void Memory::write(uint32_t linear_address, uint8_t value) {
  // Wrapped before the ROM test, so 0x100000 lands on address 0.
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

namespace {

// Reads eight bytes at a time, so the length must be a multiple of 8, as page_bytes is.
bool all_zeros(std::span<const uint8_t> bytes) {
  uint64_t any = 0;
  for (size_t i = 0; i < bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    any |= word;
  }
  return any == 0;
}

}  // namespace

void Memory::save(ByteWriter& out) const {
  const auto ram = std::span<const uint8_t>(bytes_);
  const size_t count_at = out.size();
  out.u16(0);  // the count, filled in once the pages are known
  uint16_t count = 0;
  for (uint32_t page = 0; page < ram_pages; ++page) {
    auto bytes = ram.subspan(page * page_bytes, page_bytes);
    if (all_zeros(bytes)) continue;
    out.u16(uint16_t(page));
    out.bytes(bytes);
    ++count;
  }
  out.patch_u16(count_at, count);
}

Memory::SavedPages Memory::read_saved(ByteReader& in) {
  SavedPages saved;
  const uint16_t count = in.u16();
  if (count > ram_pages) throw BlobRefused("the saved memory has more pages than the machine");
  saved.pages.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t page = in.u16();
    // Strictly ascending numbers also rule out duplicate pages.
    if (page >= ram_pages || (!saved.pages.empty() && page <= saved.pages.back().first))
      throw BlobRefused("the saved memory's pages are out of order");
    saved.pages.emplace_back(page, in.bytes(page_bytes));
  }
  return saved;
}

uint16_t Memory::SavedPages::bios_word(uint16_t offset) const {
  const auto byte = [&](uint32_t at) -> uint8_t {
    for (const auto& [page, bytes] : pages)
      if (page == at / page_bytes) return bytes[at % page_bytes];
    return 0;
  };
  // Offset 0x1A gives linear 0x41A, which is byte 26 of page 1.
  const uint32_t at = linear(bios_data_segment, offset);
  return uint16_t(byte(at) | byte(at + 1) << 8);
}

void Memory::restore(const SavedPages& saved) {
  // Cleared first because pages missing from the snapshot stand for zeros; the ROM above stays.
  std::fill(bytes_.begin(), bytes_.begin() + ram_pages * page_bytes, uint8_t(0));
  for (const auto& [page, bytes] : saved.pages)
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + page * page_bytes);
}
