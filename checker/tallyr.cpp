/*
 * Sums the support files block by block, compares each sum with its table entry and leaves a
 * verdict in a result file. step_tallyr is the way in: its first call sets up the DOS blocks and
 * the read buffer and goes straight on to the file loop, and it returns early only to wait for a
 * key. All that must outlast such a return is kept in TallyrRun, whose `at` picks the place to
 * resume. tallyr_setting has to come first, since the steps take names, sums and messages from it.
 */
#include "checker/tallyr.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "checker/checksum.h"
#include "dos/text_forms.h"
#include "host/result_file.h"
#include "pc/pc.h"

namespace {

constexpr int16_t block_bytes = 1024;
using At = TallyrRun::At;

// Every ending below passes status 0, so the exit status does not tell a match from a mismatch.
Step finish(TallyrRun& run, int status) {
  run.at = At::finished;
  run.exit_status = status;
  return Step::finished();
}

// False when a read failed (reported): the program ends.
bool sum_file(Pc& pc, TallyrRun& run, int16_t handle) {
  DosFileRoutines dos(pc, run.dos);
  auto block = pc.memory().data(run.block_buffer, block_bytes);
  std::optional<int16_t> r;
  // A count under 1024 ends the file: 2500 bytes come as 1024, 1024 and 452, while 2048 bytes need
  // a third read that gives 0.
  do {
    r = dos.DosReadFile(handle, block_bytes, run.block_buffer);
    if (!r) return false;
    run.sum =
        add_block(std::span<const uint8_t, block_bytes>(block.data(), block_bytes), *r, run.sum);
  } while (*r >= block_bytes);
  return true;
}

void write_result_file(Pc& pc, const std::string& name, int16_t value) {
  pc.disk().open_file(name, 1, FileMode::output);
  pc.disk().write_text(1, trim_leading_blanks(number_text(value)) + "\r\n");
  pc.disk().close_file(1);
}

void show_warning(Pc& pc, const CheckerTables& tables) {
  const auto& lines = tables.message_lines;
  for (int i = 0; i < 6; ++i) pc.print_text(lines[size_t(i)], true);
  pc.print_text("", true);
  for (const std::string& name : tables.file_names) pc.print_text(name, true);
  for (int i = 14; i < 17; ++i) pc.print_text(lines[size_t(i)], true);
}

void start(Pc& pc, TallyrRun& run) {
  run.dos = DosFileBlocks::allocate(pc);
  run.block_buffer = pc.allocate_data(block_bytes);
  auto block = pc.memory().data(run.block_buffer, block_bytes);
  std::fill(block.begin(), block.end(), uint8_t(0));
  run.listing = listing_mode(pc.command_tail);
  pc.clear_screen();
  run.at = At::check_files;
}

// Polls for a key; a second empty poll within one refresh waits for the next.
Step wait_for_key(Pc& pc, TallyrRun& run) {
  while (pc.read_key().empty()) {
    const uint64_t refresh = pc.refresh_index(pc.now_s());
    if (refresh == run.last_empty_poll_refresh) {
      run.at = At::key_poll_again;
      return Step::until(pc.refresh_time_s(refresh + 1));
    }
    run.last_empty_poll_refresh = refresh;
  }
  return finish(run, 0);
}

// Every file in turn, to the first that fails (or, listing, to the last); no wait between.
Step check_files(Pc& pc, const TallyrSetting& setting, TallyrRun& run) {
  const CheckerTables& tables = setting.tables;
  DosFileRoutines dos(pc, run.dos);
  for (; run.file < checker_file_count; ++run.file) {
    const std::string& name = tables.file_names[run.file];
    const std::optional<int16_t> handle = dos.DosOpenFile(name, 0);
    if (!handle) {
      run.at = At::missing_file;
      return wait_for_key(pc, run);
    }
    // A failed seek or read ends the run without a result file, as a missing file does once a key
    // is pressed.
    if (!dos.DosMoveFilePointer(0, *handle) || !sum_file(pc, run, *handle)) return finish(run, 0);
    dos.DosCloseFile(*handle);

    const bool matched = run.sum == tables.expected_sums[run.file];
    if (!matched) {
      if (run.listing) {
        pc.print_text(name + "... Checksum failed.", true);
        run.listed_failure = true;
      } else {
        run.failure = true;
        break;  // the rest are not looked at
      }
    } else if (run.listing) {
      pc.print_text(name + "... Authenticated", true);
    }
    // The sum builds up across the blocks of one file, so the next file must start from 0.
    run.sum = 0;
  }

  // A listing with a mismatch leaves no result file; a full match writes -1 in either mode.
  if (run.listed_failure) return finish(run, 0);
  if (!run.failure) {
    write_result_file(pc, setting.result_file, -1);
    return finish(run, 0);
  }
  show_warning(pc, tables);
  write_result_file(pc, setting.result_file, 0);
  return finish(run, 0);
}

}  // namespace

// " l" gives true; "LX" and an empty tail give false.
bool listing_mode(std::string_view command_tail) {
  std::string tail = trim_leading_blanks(command_tail);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
  });
  return tail == "L";
}

TallyrSetting tallyr_setting(std::span<const int32_t> table,
                             const std::filesystem::path& result_folder) {
  TableReader reader(table);
  TallyrSetting setting{
      read_checker_tables(reader),
      result_folder.empty() ? RESULT_FILE_NAME : (result_folder / RESULT_FILE_NAME).string()};
  // The zero byte stays in the name, so printed names carry it too.
  for (std::string& name : setting.tables.file_names) name += '\0';
  return setting;
}

Step step_tallyr(Pc& pc, const TallyrSetting& setting, TallyrRun& run) {
  switch (run.at) {
    case At::start:
      start(pc, run);
      return check_files(pc, setting, run);
    case At::check_files:
      return check_files(pc, setting, run);
    case At::key_poll_again:
      // Counting this refresh as already polled makes one empty poll enough to wait again. A wait
      // begun in refresh 7 polls twice there, then once each in 8 and 9.
      run.last_empty_poll_refresh = pc.refresh_index(pc.now_s());
      run.at = At::missing_file;
      return wait_for_key(pc, run);
    case At::missing_file:
      return wait_for_key(pc, run);
    case At::finished:
      break;
  }
  return Step::finished();
}
