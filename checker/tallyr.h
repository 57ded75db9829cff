#pragma once
// tallyr's main sequence: sum the five support files, report, leave the result file. It is a
// stepped routine (seam/step.h), so it can run on a machine of its own (the program,
// stepped by its main) or be stepped a refresh at a time inside another program's machine.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "checker/checker_table.h"
#include "checker/dos_file_routines.h"
#include "seam/step.h"

class Pc;

// The command tail, leading blanks removed and in capitals, is "L" exactly.
bool listing_mode(std::string_view command_tail);

// What stays the same through a run: the tables read from the built-in table (each file
// name with its zero byte), and where the result goes. Made again from the same table and
// folder, it is the same, so it is never part of a run's saved state.
struct TallyrSetting {
  CheckerTables tables;
  std::string result_file;
};
// Reading past the table's end is the program's "Out of DATA" (see TableReader).
TallyrSetting tallyr_setting(std::span<const int32_t> table,
                             const std::filesystem::path& result_folder = {});

// Where a run stands, as plain data.
struct TallyrRun {
  enum class At : uint8_t {
    start,           // nothing done yet
    check_files,     // summing file `file` and those after it
    missing_file,    // the missing-file report waits for a key
    key_poll_again,  // that wait resumed after a refresh
    finished,        // the program ends with exit_status
    last = finished,
  };
  At at = At::start;
  uint8_t file = 0;
  bool listing = false;
  bool listed_failure = false;
  bool failure = false;
  int32_t sum = 0;
  // One buffer for every block of every file, in the program's data segment (DOS reads
  // into it); never cleared between files, so a short block sums what the last one left.
  uint16_t block_buffer = 0;
  DosFileBlocks dos{};
  // The refresh of the key wait's last empty poll: a second one within it waits.
  uint64_t last_empty_poll_refresh = UINT64_MAX;
  int exit_status = 0;

  auto fields() {
    return std::tie(at, file, listing, listed_failure, failure, sum, block_buffer, dos,
                    last_empty_poll_refresh, exit_status);
  }
  bool valid() const { return at <= At::last && file <= checker_file_count; }
};

// Runs until the run must wait (a key) or is finished; the program then ends with
// run.exit_status, its files closed.
Step step_tallyr(Pc& pc, const TallyrSetting& setting, TallyrRun& run);
