#pragma once
// Every game played on the page, recorded (recording/recording.h) from the machine's power-on:
// the keys as they enter the machine, and the in-process checker's answers. At each game's
// end (its restart after the hall of fame, or the program's end) the recording so far goes
// into recordings/ in the page's game folder, the newest few kept, and a game that entered
// the hall of fame keeps its copy beside the table, as the window keeps them
// (recording/kept_recordings.h). The edition is "page".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "recording/kept_recordings.h"
#include "recording/recorder.h"
#include "recording/recording_host_services.h"

class PageRecording {
 public:
  // folder: the page's game folder; the clock and date the machine is switched on with;
  // game_number: the number the first game's file takes (the page counts its games from
  // its opening, over every play again).
  PageRecording(std::filesystem::path folder, double start_time_of_day_s, Backend::Date date,
                HostServices& host, int game_number);
  PageRecording(const PageRecording&) = delete;
  PageRecording& operator=(const PageRecording&) = delete;

  // The machine's host services, with the checker's answers written down.
  HostServices& host_services() { return host_; }
  void input(const MachineInput& input);

  // The program started afresh after a game over, in the step that reached `refresh`: the
  // game that ended is kept.
  void game_restarts(uint64_t refresh);
  // The program ended at `refresh` (`end` in zorbsim's words: "ended REFRESH STATUS",
  // "stopped REFRESH"): the play's last game is kept.
  void program_ends(uint64_t refresh, const std::string& end);
  // The page goes away at `refresh` with a game under way: the game so far is kept under its
  // own name (its end, if the page comes back, writes over it).
  void keep_so_far(uint64_t refresh);

  // The number the next game's file would take.
  int next_game_number() const { return game_number_; }
  // The file that the last game was kept in, within the folder ("recordings/...zrec"); empty
  // before the first.
  const std::string& last_kept() const { return last_kept_; }

 private:
  void keep(uint64_t last_refresh, const std::string& end, bool game_ended);

  std::filesystem::path folder_;
  Backend::Date date_;
  double start_time_of_day_s_;
  Recorder recorder_;
  RecordingHostServices host_;
  int game_number_;
  std::optional<std::string> table_before_;  // the hall of fame as the game began
  std::string last_kept_;
};

// The row that `after` holds and `before` did not (a game's entry), if there is one.
std::optional<KeptFameEntry> new_fame_entry(const std::optional<std::string>& before,
                                            const std::optional<std::string>& after);
