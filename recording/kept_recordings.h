#pragma once
// Where a program that records every game keeps each game's recording, the window and the
// page alike: in recordings/ of the player's folder, the newest recordings_kept kept
// (host/recording_files.h), and for each row of the hall of fame a recorded game made, its
// proof beside the table. The files the machine reads, the player's over the shipped.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "recording/recording.h"

// The row a game entered in the hall of fame, as the row holds it.
struct KeptFameEntry {
  std::string date;  // mm/dd/yy
  int score = 0;
  std::string name;
};

// A game's recording `bytes` saved as `name` in recordings/ (older ones beyond the kept
// count removed); after a game over (which wrote or showed the table), one proof per row of
// the table as it now stands (recording/fame_proofs.h): the entry's, when the game made one,
// and those of rows gone from the table removed. Why it could not, if so.
std::optional<std::string> keep_game_recording(const std::filesystem::path& player_folder,
                                               const std::string& name,
                                               const std::optional<KeptFameEntry>& entry,
                                               std::span<const uint8_t> bytes, bool game_over);

// The sums of the files the machine reads: `own`'s over `shared`'s (empty: none).
std::vector<FileSum> machine_file_sums(const std::filesystem::path& own,
                                       const std::filesystem::path& shared);
