#pragma once
// zorbsim's side of recordings: loading one for a replay on a game folder, the player's
// folder it is replayed in, and what --verify says of the games it holds.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recording/recording.h"

// The recording in `file`, checked against the game files of `game_folder`; throws
// RecordingError with the message to print.
Recording load_recording(const std::string& file, const std::filesystem::path& game_folder);

// Puts the recording's hall of fame at power-on into `player_folder` (which must hold none),
// so the replay starts from the table the recorded game started from.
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
