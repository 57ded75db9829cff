#pragma once
// zorbsim's side of recordings: loading one for a replay on a game folder, the player's
// folder it is replayed in, and what --verify says of the games it holds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recording/recording.h"

// The recording in `file`, checked against the game files of `game_folder`; throws
// RecordingError with the message to print.
Recording load_recording(const std::string& file, const std::filesystem::path& game_folder);

// Puts the recording's hall of fame at power-on, with its backup and kept entries, into
// `player_folder` (which must hold none), so the replay starts from the folder the recorded
// game started from.
void place_fame_table(const Recording& recording, const std::filesystem::path& player_folder,
                      const std::filesystem::path& game_folder);

// The recording in `file` as it stands (for --info); throws RecordingError.
Recording read_recording_file(const std::string& file);

// The hall-of-fame file of `folder` (its name in any case), if it holds one.
std::optional<std::string> fame_table_in(const std::filesystem::path& folder);

// A game's end in a replay: its score and the date its row would carry.
struct GameEnd {
  int32_t score = 0;
  std::string date;  // mm/dd/yy
};

// One line per game: its score, the row of `replayed_table` it took, and whether `shown_table`
// (the player's own, if any) has that row too, where it is called `shown_where`.
std::string verify_report(const std::vector<GameEnd>& games, const std::string& replayed_table,
                          const std::optional<std::string>& shown_table,
                          const std::string& shown_where);

struct SimOptions;
class HostServices;
class InputSchedule;
class Recorder;
class ScratchFolder;

// What a zorbsim run records or replays, around the machine's run.
class RunRecording {
 public:
  // For a replay (--replay, --verify): the recording loaded and checked, its clock, date and
  // length put into `options`, and its player's folder made (or --user-dir checked) with the
  // recorded hall of fame. Throws RecordingError with the message to print.
  explicit RunRecording(SimOptions& options);
  ~RunRecording();

  // The host services the machine runs on: the host's, the recorder's or a replay's stand-in.
  HostServices& host();
  // A replay's inputs put in the run's schedule.
  void schedule_replay(InputSchedule& inputs) const;
  // Every input handed to the machine, at its refresh: the recorder is told.
  void delivered(const MachineInput& input);
  // A game's end, for --verify.
  void game_over(int32_t score, std::string date) { games_.push_back({score, std::move(date)}); }
  // Where a replay went astray, as zorbsim prints it.
  std::string diverged(uint64_t refresh, const std::string& what) const;
  // After the run: the recording written; a replay's end compared with the recorded one;
  // --verify's report printed. The exit status when zorbsim ends here, with the message
  // printed.
  std::optional<int> finish(uint64_t last_refresh, const std::string& outcome);

 private:
  std::string record_file_;  // --record's, or empty
  bool verifying_ = false;
  std::string replay_file_;
  std::filesystem::path replay_player_folder_;  // where a replay's game keeps its table
  std::optional<Recording> replaying_;
  std::unique_ptr<ScratchFolder> replay_folder_;
  std::filesystem::path shown_folder_;
  std::unique_ptr<HostServices> real_host_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<HostServices> wrapped_host_;
  std::vector<GameEnd> games_;
};

// zorbsim --info FILE: prints the header; the exit status.
int print_recording_info(const std::string& file);
