/*
 * Records a run of the core and writes it to the player's folder. The constructor gives the
 * recorder a header and the fame files as they stand at the start, keys adds the key events with
 * their refreshes, and save closes the recording and writes it once.
 */
#include "backends/libretro/core_recording.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "host/recording_files.h"
#include "recording/fame_files.h"
#include "recording/game_files.h"

namespace fs = std::filesystem;

namespace {

// The files the machine reads: the player's over the game's.
std::vector<FileSum> machine_file_sums(const fs::path& own, const fs::path& shared) {
  std::vector<FileSum> sums = game_file_sums(shared);
  for (const FileSum& sum : game_file_sums(own)) {
    // A player's file replaces the game's file of the same name, so each name is listed with the
    // sum of the copy the machine reads.
    std::erase_if(sums, [&](const FileSum& s) { return s.name == sum.name; });
    sums.push_back(sum);
  }
  // Replacements were appended at the end, so sorting makes the order independent of which folder
  // a file came from.
  std::sort(sums.begin(), sums.end(),
            [](const FileSum& a, const FileSum& b) { return a.name < b.name; });
  return sums;
}

RecordingHeader core_header(const fs::path& own, const fs::path& shared, double time_of_day_s,
                            Backend::Date date) {
  RecordingHeader header;
  header.edition = "core";
  header.build = ZORB_VERSION;
  header.game_files = machine_file_sums(own, shared);
  header.start_clock_cs = clock_centiseconds(time_of_day_s);
  header.start_date = date;
  return header;
}

// The machine's clock is the same at every power-on: the file is named by the host's.
std::string file_name_now(int session) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0; a time of 14:05:09 is passed as 50709 seconds.
  return recording_file_name(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour * 3600.0 + local.tm_min * 60 + local.tm_sec, session);
}

}  // namespace

// own is moved from first, so later initialisers read own_, which must be declared before
// recorder_ in the class.
CoreRecording::CoreRecording(fs::path own, const fs::path& shared, double start_time_of_day_s,
                             Backend::Date date, int session, HostServices& real)
    : own_(std::move(own)),
      file_name_(file_name_now(session)),
      // The table as the game finds it: the player's, else the game folder's.
      recorder_(core_header(own_, shared, start_time_of_day_s, date),
                fame_table_file_in(own_) ? fame_table_file_in(own_) : fame_table_file_in(shared),
                fame_files_in(own_)),
      host_(real, recorder_) {}

void CoreRecording::keys(uint64_t refresh, std::span<const KeyEvent> keys) {
  if (!followed_) return;
  for (const KeyEvent& key : keys) recorder_.key(refresh, key);
}

std::optional<std::string> CoreRecording::save(uint64_t last_refresh, const std::string& end) {
  if (!followed_ || saved_) return std::nullopt;
  // Set before writing, so a refused save is not tried again; later calls return nullopt, as a
  // successful save does.
  saved_ = true;
  const std::string bytes = write_recording(recorder_.finish(last_refresh, end));
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::optional<std::string> refusal =
      save_recording_file(own_, recordings_folder_name, file_name_, data);
  // Old recordings are removed only once the new one is written.
  if (!refusal) remove_old_recordings(own_);
  return refusal;
}
