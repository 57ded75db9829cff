#pragma once
// Every game played in the window, recorded (recording/recording.h): from the window's
// opening, the keys as they enter the machine and the checker's answers. At each game's end
// (its restart after the hall of fame, or the program's end) the recording so far goes into
// recordings/ in the player's folder (recording_files.h), the newest ten kept, so zorbsim
// replays it to that end; a game that entered the hall of fame also keeps its recording
// beside the table, one for each row (fame_proofs.h), and a row's falls when the row leaves
// the table. A recording that cannot be saved is told on the
// terminal; the game plays on.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "host/host_services.h"
#include "recording/recorder.h"
#include "recording/recording_host_services.h"

class SdlBackend;

class WindowRecording {
 public:
  // own: the player's folder; shared: the installed game's, laid under it (empty: none);
  // fame_table: the hall-of-fame file's bytes as the machine will find it, if any.
  WindowRecording(SdlBackend& backend, std::filesystem::path own, std::filesystem::path shared,
                  std::optional<std::string> fame_table, HostServices& host);
  ~WindowRecording();  // waits for a save under way
  WindowRecording(const WindowRecording&) = delete;
  WindowRecording& operator=(const WindowRecording&) = delete;

  // The machine's host services, with the checker's answers written down.
  HostServices& host_services() { return host_; }
  // The machine's error report (Pc::last_error_report): a run that made one ends, as zorbsim
  // ends it, at the first refresh after it.
  void watch_error_report(const std::string& report) { error_report_ = &report; }

  struct FameEntry {
    std::string date;  // mm/dd/yy, as the table has it
    int score = 0;
    std::string name;
  };
  // The game restarts: it is saved as the machine passes its next refresh, when everything
  // the game took in is written down and nothing of the next game yet.
  void game_restarts(std::optional<FameEntry> entry);
  // The program ends (`end` in zorbsim's words: "ended REFRESH STATUS", "stopped REFRESH").
  void program_ends(const std::string& end);

 private:
  void save(uint64_t last_refresh, const std::string& end, bool game_over,
            const std::optional<FameEntry>& entry);

  SdlBackend& backend_;
  std::filesystem::path own_;
  Recorder recorder_;
  RecordingHostServices host_;
  int game_number_ = 1;
  std::string first_name_;  // the power-on moment's part of every name
  bool restart_pending_ = false;
  const std::string* error_report_ = nullptr;
  uint64_t error_refresh_ = 0;  // 0: no report
  bool refusal_told_ = false;
  std::optional<FameEntry> pending_entry_;
  std::thread saver_;  // writes the files, so a slow disk never holds a refresh
};
