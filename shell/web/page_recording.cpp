/*
 * Turns one power-on of the machine into recording files, one for each game that ends. A single
 * recorder runs from power-on, so a later game's file also holds the input of the games before it.
 * Each way of ending or leaving a game goes through the same saving step, which finishes the
 * recording, names it by date, clock and game number, and compares the hall of fame with its state
 * when the game began.
 */
#include "page_recording.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "halloffame/fame_records.h"
#include "host/info_options.h"
#include "host/recording_files.h"
#include "recording/fame_files.h"

namespace fs = std::filesystem;

namespace {

// Only what is known at power-on is filled in; the last refresh and the end's words come with each
// finish.
RecordingHeader page_header(const fs::path& folder, double start_time_of_day_s,
                            Backend::Date date) {
  RecordingHeader header;
  header.edition = "page";
  header.build = std::string(program_version());
  header.game_files = machine_file_sums(folder, {});
  header.start_clock_cs = clock_centiseconds(start_time_of_day_s);
  header.start_date = date;
  return header;
}

std::vector<FameRecord> rows_of(const std::optional<std::string>& table) {
  std::vector<FameRecord> rows;
  if (!table) return rows;
  // A partial record at the end is left out: two and a half records give two rows.
  for (size_t at = 0; at + fame_record_bytes <= table->size() && rows.size() < size_t(fame_rows);
       at += fame_record_bytes) {
    FameRecord record;
    std::memcpy(&record, table->data() + at, fame_record_bytes);
    rows.push_back(record);
  }
  return rows;
}

bool same_row(const FameRecord& a, const FameRecord& b) {
  return a.date == b.date && a.name == b.name && a.score_text == b.score_text;
}

}  // namespace

std::optional<KeptFameEntry> new_fame_entry(const std::optional<std::string>& before,
                                            const std::optional<std::string>& after) {
  std::vector<FameRecord> old_rows = rows_of(before);
  // With A, B before and A, C, B after, A and B are paired off and C is returned. A row pushed out
  // of the table merely stays unmatched.
  for (const FameRecord& row : rows_of(after)) {
    // Each row of the old table matches one of the new at most: an equal row is new too.
    const auto found = std::find_if(old_rows.begin(), old_rows.end(),
                                    [&](const FameRecord& old) { return same_row(old, row); });
    if (found != old_rows.end()) {
      old_rows.erase(found);
      continue;
    }
    std::string date(field_text(row.date));
    while (!date.empty() && date.back() == ' ') date.pop_back();
    return KeptFameEntry{date, int(fame_row_score(row)), std::string(field_text(row.name))};
  }
  return std::nullopt;
}

// The initialisers lean on member order: the recorder reads the folder, the host wraps the
// recorder, and the first table comes from the recorder's own copy.
PageRecording::PageRecording(fs::path folder, double start_time_of_day_s, Backend::Date date,
                             HostServices& host, int game_number)
    : folder_(std::move(folder)),
      date_(date),
      start_time_of_day_s_(start_time_of_day_s),
      recorder_(page_header(folder_, start_time_of_day_s, date), fame_table_file_in(folder_),
                fame_files_in(folder_)),
      host_(host, recorder_),
      game_number_(game_number),
      table_before_(recorder_.recording().fame_table) {}

void PageRecording::input(const MachineInput& input) { recorder_.input(input); }

void PageRecording::game_restarts(uint64_t refresh) {
  keep(refresh, "stopped " + std::to_string(refresh), true);
  // Raised only after keeping, so the ended game gets the current number.
  ++game_number_;
}

void PageRecording::program_ends(uint64_t refresh, const std::string& end) {
  keep(refresh, end, true);
}

void PageRecording::keep_so_far(uint64_t refresh) {
  keep(refresh, "stopped " + std::to_string(refresh), false);
}

void PageRecording::keep(uint64_t last_refresh, const std::string& end, bool game_ended) {
  const std::string bytes = write_recording(recorder_.finish(last_refresh, end));
  const std::string name =
      recording_file_name(date_.year, date_.month, date_.day, start_time_of_day_s_, game_number_);
  std::optional<KeptFameEntry> entry;
  // A game still under way leaves the earlier table in place, so its real end can still find the
  // entry.
  if (game_ended) {
    const std::optional<std::string> table_now = fame_table_file_in(folder_);
    entry = new_fame_entry(table_before_, table_now);
    table_before_ = table_now;
  }
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // A refusal is only reported, and the last kept name stays as it was.
  if (const std::optional<std::string> refusal =
          keep_game_recording(folder_, name, entry, data, game_ended))
    std::fprintf(stderr, "zorbalon: the game's recording was not saved: %s\n", refusal->c_str());
  else
    last_kept_ = std::string(recordings_folder_name) + "/" + name;
}
