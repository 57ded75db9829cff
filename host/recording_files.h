#pragma once
// Where the window keeps its games' recordings: `recordings/` in the player's folder, the
// newest few kept, and for a game that entered the hall of fame, a file of its own beside
// the table (recording/fame_proofs.h names those). Written as the hall of fame is, in a folder others may write: only plain files
// of the folder are written (a link in a file's or the folder's place is refused, never
// followed), each through a hidden new file renamed into place, with the modes a new file
// of the player's gets (never wider).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr const char* recordings_folder_name = "recordings";
inline constexpr size_t recordings_kept = 10;
inline constexpr const char* recording_extension = ".zrec";

// A recording's name in recordings/: the power-on moment and the game's number in that
// run, so names sort by age ("20260103-091655-03.zrec").
std::string recording_file_name(int year, int month, int day, double time_of_day_s,
                                int game_number);

// Writes `bytes` as `name` in `subfolder` of the player's folder (made when missing; empty:
// the player's folder itself). Returns why it could not, else nothing.
std::optional<std::string> save_recording_file(const std::filesystem::path& player_folder,
                                               std::string_view subfolder, std::string_view name,
                                               std::span<const uint8_t> bytes);
// Removes the oldest recordings in the player's recordings folder (names ending in
// recording_extension, by name) beyond the newest `keep`; other files, and anything not a
// plain file, stay.
void remove_old_recordings(const std::filesystem::path& player_folder,
                           size_t keep = recordings_kept);
