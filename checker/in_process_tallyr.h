#pragma once
// tallyr run inside the host's own process, where no program can be started (the page, the
// libretro core): a child program to the machine that runs it, stepped on a machine of its
// own with virtual time at each of its key waits, so the game's run_command drives it a
// refresh at a time as it drives the desktop's process. Nothing of it blocks, and its whole
// state is plain data, saved with the game's machine at any refresh.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_services.h"

// The checker's built-in table from the text the build writes (checked_files.inc: one
// {"NAME", SUM}, line per file, in order); none when the text is not five such lines.
std::optional<std::vector<int32_t>> checker_table_from_text(std::string_view text);

// What the checker runs on besides its folders: its table, and, for a module that is both
// game and checker, that module's own file, which it sums as the game (ZORBALON.EXE) whatever
// the folders hold (empty: the game file of the folders).
struct InProcessTallyrSetup {
  std::vector<int32_t> table;
  std::filesystem::path game_file;
};

// Starts the checker in `folder` with `arguments` and the variables of `environment` that
// tell it its folders (ZORB_SHARED_FOLDER, ZORB_RESULT_FOLDER).
std::unique_ptr<ChildProgram> start_in_process_tallyr(InProcessTallyrSetup setup,
                                                      const std::filesystem::path& folder,
                                                      const std::vector<std::string>& arguments,
                                                      const std::vector<std::string>& environment);
// A run saved by its ChildProgram::save, taken up where it stood, in the folders that
// `folder` and `environment` name now. Its table is the saved one; `game_file` is setup's.
// Bytes that are no such run's are refused (BlobRefused).
std::unique_ptr<ChildProgram> resume_in_process_tallyr(const std::filesystem::path& game_file,
                                                       const std::filesystem::path& folder,
                                                       const std::vector<std::string>& environment,
                                                       ByteReader& saved);
