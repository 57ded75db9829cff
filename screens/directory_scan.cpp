#include "screens/directory_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pc/pc.h"

namespace {

constexpr uint16_t dta_bytes = 43;
constexpr uint16_t dta_name_offset = 30;
constexpr uint16_t dta_name_bytes = 13;
constexpr int dos_services = 0x21;

constexpr uint16_t set_transfer_address = 0x1A00;
constexpr uint16_t find_first = 0x4E00;
constexpr uint16_t find_next = 0x4F00;

// The transfer area and the pattern live in the program's data segment, where DOS sees them.
struct SearchBuffers {
  uint16_t dta = 0;
  uint16_t pattern = 0;
};

DosRegisters dos_call(Pc& pc, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  DosRegisters in;
  in.ax = ax;
  in.cx = cx;
  in.dx = dx;
  in.ds = program_data_segment;
  in.es = program_data_segment;
  DosRegisters out;
  int interrupt_number = dos_services;
  pc.call_dos(interrupt_number, in, out);
  return out;
}

bool carry(const DosRegisters& out) { return (out.flags & 1) != 0; }

// Find first for the first file of a scan, find next afterwards; true while a file was found.
bool find(Pc& pc, const SearchBuffers& buffers, bool first) {
  if (first) return !carry(dos_call(pc, find_first, 0, buffers.pattern));
  return !carry(dos_call(pc, find_next));
}

void blank_name_field(Pc& pc, const SearchBuffers& buffers) {
  auto field = pc.memory().data(buffers.dta + dta_name_offset, dta_name_bytes);
  std::fill(field.begin(), field.end(), uint8_t(' '));
}

}  // namespace

std::vector<std::string> scan_directory(Pc& pc, std::string_view pattern) {
  SearchBuffers buffers;
  buffers.dta = pc.allocate_data(dta_bytes);
  buffers.pattern = pc.allocate_data(uint16_t(pattern.size() + 1));
  auto pattern_bytes = pc.memory().data(buffers.pattern, uint32_t(pattern.size() + 1));
  std::memcpy(pattern_bytes.data(), pattern.data(), pattern.size());
  pattern_bytes[pattern.size()] = 0;
  dos_call(pc, set_transfer_address, 0, buffers.dta);

  int count = 0;
  for (bool first = true; find(pc, buffers, first); first = false) ++count;
  if (count == 0) raise_error("File not found");  // the list of names cannot be made empty

  std::vector<std::string> names(static_cast<size_t>(count));
  blank_name_field(pc, buffers);
  for (int i = 0; i < count; ++i) {
    if (!find(pc, buffers, i == 0)) break;  // a file went away between the scans
    auto field = pc.memory().data(buffers.dta + dta_name_offset, dta_name_bytes);
    std::string name(field.begin(), field.end());
    names[size_t(i)] = name.substr(0, name.find('\0'));
    blank_name_field(pc, buffers);
  }
  return names;
}

void sort_names(std::vector<std::string>& names) {
  int limit = int(names.size());
  while (true) {
    int last_swap = 0;
    for (int p = 1; p < limit; ++p) {
      if (names[size_t(p - 1)] > names[size_t(p)]) {  // std::string compares bytes as unsigned
        std::swap(names[size_t(p - 1)], names[size_t(p)]);
        last_swap = p;
      }
    }
    if (last_swap == 0) break;
    limit = last_swap;
  }
}
