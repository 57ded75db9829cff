/*
 * Saves a game's recording and then updates the proofs beside the fame table, and separately
 * merges the file sums of two folders into one list.
 */
#include "recording/kept_recordings.h"

#include <map>

#include "host/recording_files.h"
#include "recording/fame_files.h"
#include "recording/fame_proofs.h"
#include "recording/game_files.h"

namespace fs = std::filesystem;

std::optional<std::string> keep_game_recording(const fs::path& player_folder,
                                               const std::string& name,
                                               const std::optional<KeptFameEntry>& entry,
                                               std::span<const uint8_t> bytes, bool game_over) {
  std::optional<std::string> refusal =
      save_recording_file(player_folder, recordings_folder_name, name, bytes);
  // Old recordings go only after the new one is saved, so a failed save costs none of them.
  if (!refusal) remove_old_recordings(player_folder);
  const std::optional<std::string> table =
      game_over ? fame_table_file_in(player_folder) : std::nullopt;
  if (table) {
    std::optional<FameProofEntry> proof;
    // The proof entry only views `bytes`, which must stay valid until keep_fame_proofs returns.
    if (entry) proof = FameProofEntry{entry->date, entry->score, entry->name, bytes};
    const FameProofsKept kept = keep_fame_proofs(player_folder, *table, proof);
    // Proofs are attempted even when the first save failed; that earlier refusal is the one
    // reported.
    if (!refusal) refusal = kept.refusal;
  }
  return refusal;
}

std::vector<FileSum> machine_file_sums(const fs::path& own, const fs::path& shared) {
  std::map<std::string, uint32_t> by_name;
  if (!shared.empty())
    for (const FileSum& sum : game_file_sums(shared)) by_name[sum.name] = sum.crc32;
  // Runs second so that `own` overwrites a sum of the same name from `shared`.
  for (const FileSum& sum : game_file_sums(own)) by_name[sum.name] = sum.crc32;
  std::vector<FileSum> sums;
  sums.reserve(by_name.size());
  for (const auto& [name, crc32] : by_name) sums.push_back({name, crc32});
  return sums;
}
