#pragma once
// The hall of fame's files beside the table whose presence at power-on changes a game's run:
// its backup (zorbfame.bak, replaced when the table gives way to the built-in one) and the
// entries kept for later (.zorbfame.scr.N.entry, let into the table at the next game over).
// A recording holds them as they were, so that a replay starts from the same folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/recording.h"

// Whether a file of the player's folder is one of these (the backup's name in any case).
bool is_fame_file_name(std::string_view name);

// The table itself: the plain file zorbfame.scr of `folder` (its name in any case), if any.
std::optional<std::string> fame_table_file_in(const std::filesystem::path& folder);

// The plain files of `folder` with those names, by name, each up to a megabyte (more than
// the game ever reads of one); links and anything but plain files are left out.
std::vector<DiskFile> fame_files_in(const std::filesystem::path& folder);

// Lays the files a recording kept of them (Recording::fame_files) into `folder`, which holds
// none, as new plain files: a replay starts from the folder the recorded game found. Throws
// RecordingError for a name that is none of them, or a file it cannot write.
void lay_out_fame_files(const std::vector<DiskFile>& files, const std::filesystem::path& folder);
