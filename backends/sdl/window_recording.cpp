/*
 * Hooks itself into the backend so that each input entering the machine goes to the recorder under
 * its refresh number. A restart only sets a flag; the save follows in the callback run before
 * refreshes pass, or in program_ends if that comes first. Each save finishes the recording on the
 * calling thread and leaves the file work to a single background thread. The backend must outlive
 * this object, whose destructor unhooks the callbacks.
 */
#include "backends/sdl/window_recording.h"

#include <cstdio>

#include "backends/sdl/sdl_backend.h"
#include "host/info_options.h"
#include "host/recording_files.h"
#include "recording/fame_files.h"
#include "recording/game_files.h"
#include "recording/kept_recordings.h"

namespace fs = std::filesystem;

namespace {

RecordingHeader window_header(SdlBackend& backend, const fs::path& own, const fs::path& shared) {
  RecordingHeader header;
  header.edition = "window";
  header.build = std::string(program_version());
  header.game_files = machine_file_sums(own, shared);
  header.start_clock_cs = clock_centiseconds(backend.start_time_of_day_s());
  header.start_date = backend.start_date();
  return header;
}

}  // namespace

// The header is built from own_, not own, which has been moved from by then; this relies on own_
// being declared before recorder_.
WindowRecording::WindowRecording(SdlBackend& backend, fs::path own, fs::path shared,
                                 std::optional<std::string> fame_table, HostServices& host)
    : backend_(backend),
      own_(std::move(own)),
      recorder_(window_header(backend, own_, shared), std::move(fame_table), fame_files_in(own_)),
      host_(host, recorder_) {
  backend_.input().on_entered = [this](const TimedInputEvent& event) {
    if (event.kind == TimedInputEvent::Kind::key) {
      recorder_.key(event.refresh, event.key);
    } else {
      recorder_.release_all(event.refresh);
    }
  };
  backend_.before_refreshes_pass = [this](uint64_t passed) {
    // Only the first report counts: seen with 41 refreshes passed, it fixes the end at 42, and
    // later calls leave that alone.
    if (error_report_ && !error_report_->empty() && error_refresh_ == 0)
      error_refresh_ = passed + 1;
    if (!restart_pending_) return;
    restart_pending_ = false;
    save(passed, "stopped " + std::to_string(passed), true, pending_entry_);
    // Date and start time stay the same for the whole run, so this number tells its games' file
    // names apart.
    ++game_number_;
  };
}

WindowRecording::~WindowRecording() {
  backend_.input().on_entered = nullptr;
  backend_.before_refreshes_pass = nullptr;
  if (saver_.joinable()) saver_.join();
}

void WindowRecording::game_restarts(std::optional<FameEntry> entry) {
  restart_pending_ = true;
  pending_entry_ = std::move(entry);
}

void WindowRecording::program_ends(const std::string& end) {
  const uint64_t passed = backend_.refreshes_passed();
  // An error outranks a pending restart, and the recording ends at the error's refresh even if
  // more have passed since.
  if (error_refresh_ != 0) {
    save(error_refresh_, "error " + std::to_string(error_refresh_), false, std::nullopt);
  } else if (restart_pending_) {
    // Ended before the next game passed a refresh: the one before ends there.
    restart_pending_ = false;
    save(passed, "stopped " + std::to_string(passed), true, pending_entry_);
  } else {
    save(passed, end, false, std::nullopt);
  }
  if (saver_.joinable()) saver_.join();
}

void WindowRecording::save(uint64_t last_refresh, const std::string& end, bool game_over,
                           const std::optional<FameEntry>& entry) {
  const std::string bytes = write_recording(recorder_.finish(last_refresh, end));
  const Backend::Date date = backend_.start_date();
  std::string name = recording_file_name(date.year, date.month, date.day,
                                         backend_.start_time_of_day_s(), game_number_);
  std::optional<KeptFameEntry> kept_entry;
  if (entry) kept_entry = KeptFameEntry{entry->date, entry->score, entry->name};
  // Assigning to a thread that is still joinable would terminate the program. Waiting here also
  // keeps saves in order and leaves refusal_told_ to one thread at a time.
  if (saver_.joinable()) saver_.join();
  saver_ = std::thread([this, bytes, name = std::move(name), game_over,
                        kept_entry = std::move(kept_entry)] {
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
    const std::optional<std::string> refusal =
        keep_game_recording(own_, name, kept_entry, data, game_over);
    if (refusal && !refusal_told_) {
      refusal_told_ = true;
      std::fprintf(stderr, "zorbalon: the game's recording was not saved: %s\n", refusal->c_str());
    }
  });
}
