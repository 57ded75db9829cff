#include "checker/tallyr.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "checker/checker_table.h"
#include "checker/checksum.h"
#include "checker/dos_file_routines.h"
#include "pc/pc.h"
#include "host/result_file.h"
#include "dos/text_forms.h"

namespace {

constexpr int16_t block_bytes = 1024;

// The checker's program-wide working data.
struct Checker {
  Pc& pc;
  CheckerTables tables;
  DosFileRoutines dos;
  // One buffer for every block of every file, in the program's data segment (DOS reads
  // into it); never cleared between files, so a short block sums what the last one left.
  uint16_t block_buffer;
  int32_t sum = 0;
  bool listing = false;
  bool listed_failure = false;
  bool failure = false;
};

void sum_file(Checker& checker, int16_t handle) {
  auto block = checker.pc.memory().data(checker.block_buffer, block_bytes);
  int r;
  do {
    r = checker.dos.DosReadFile(handle, block_bytes, checker.block_buffer);
    checker.sum =
        add_block(std::span<const uint8_t, block_bytes>(block.data(), block_bytes), r, checker.sum);
  } while (r >= block_bytes);
}

void write_result_file(Pc& pc, const std::string& name, int16_t value) {
  pc.disk().open_file(name, 1, FileMode::output);
  pc.disk().write_text(1, trim_leading_blanks(number_text(value)) + "\r\n");
  pc.disk().close_file(1);
}

void show_warning(Checker& checker) {
  const auto& lines = checker.tables.message_lines;
  for (int i = 0; i < 6; ++i) checker.pc.print_text(lines[size_t(i)], true);
  checker.pc.print_text("", true);
  for (const std::string& name : checker.tables.file_names) checker.pc.print_text(name, true);
  for (int i = 14; i < 17; ++i) checker.pc.print_text(lines[size_t(i)], true);
}

}  // namespace

bool listing_mode(std::string_view command_tail) {
  std::string tail = trim_leading_blanks(command_tail);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
  });
  return tail == "L";
}

void run_tallyr(Pc& pc, std::span<const int32_t> table,
                const std::filesystem::path& result_folder) {
  const std::string result_name =
      result_folder.empty() ? RESULT_FILE_NAME : (result_folder / RESULT_FILE_NAME).string();
  TableReader reader(table);
  Checker checker{pc, read_checker_tables(reader), DosFileRoutines(pc),
                  pc.allocate_data(block_bytes)};
  auto block = pc.memory().data(checker.block_buffer, block_bytes);
  std::fill(block.begin(), block.end(), uint8_t(0));
  checker.listing = listing_mode(pc.command_tail);

  pc.clear_screen();
  for (std::string& name : checker.tables.file_names) name += '\0';

  for (int i = 0; i < checker_file_count; ++i) {
    const std::string& name = checker.tables.file_names[size_t(i)];
    int16_t handle = checker.dos.DosOpenFile(name, 0);
    checker.dos.DosMoveFilePointer(0, handle);
    sum_file(checker, handle);
    checker.dos.DosCloseFile(handle);

    bool matched = checker.sum == checker.tables.expected_sums[size_t(i)];
    if (!matched) {
      if (checker.listing) {
        pc.print_text(name + "... Checksum failed.", true);
        checker.listed_failure = true;
      } else {
        checker.failure = true;
        break;  // the rest are not looked at
      }
    } else if (checker.listing) {
      pc.print_text(name + "... Authenticated", true);
    }
    checker.sum = 0;
  }

  if (checker.listed_failure) pc.end_program();
  if (!checker.failure) {
    write_result_file(pc, result_name, -1);
    pc.end_program();
  }
  show_warning(checker);
  write_result_file(pc, result_name, 0);
  pc.end_program();
}
