#pragma once
// The one file that crosses between the two programs: the checker leaves its result in it,
// the game reads and deletes it. Both link the platform, so the name lives here.
#include <cstdint>
#include <filesystem>
#include <optional>

inline constexpr const char* RESULT_FILE_NAME = "59.301";

// Set by the game for its checker: a folder of that start alone, where the checker leaves its
// result file instead of the current directory, so that games started together in one
// folder never take each other's verdict. A checker run another way writes where it always did.
inline constexpr const char* result_folder_variable = "ZORB_RESULT_FOLDER";

// One number and its line end are all a result file holds; a longer one is no result.
inline constexpr std::uintmax_t max_result_file_bytes = 64;

// The result file a check left for this game alone, moved into `own_results` (the folder its
// checker was told): the one the checker wrote there, else one left in `folder` by a checker
// run another way, taken by a rename so that no other game reads it too. A file that is no
// plain file, or too long to be a result, is removed and counts as none. Without a folder of
// its own (`own_results` empty) the game reads `folder`'s file in place, as it always did.
std::optional<std::filesystem::path> take_result_file(const std::filesystem::path& folder,
                                                      const std::filesystem::path& own_results);
