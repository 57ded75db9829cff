#pragma once
// tallyr run inside the host's own process, where no program can be started (the page): a
// child program to the machine that runs it, stepped on a machine of its own with virtual
// time at each of its key waits, so the game's run_command drives it a refresh at a time
// as it drives the desktop's process. Nothing of it blocks.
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

// Starts the checker over `table` in `folder` with `arguments` and the variables of
// `environment` that tell it its folders (ZORB_SHARED_FOLDER, ZORB_RESULT_FOLDER).
std::unique_ptr<ChildProgram> start_in_process_tallyr(std::vector<int32_t> table,
                                                      const std::filesystem::path& folder,
                                                      const std::vector<std::string>& arguments,
                                                      const std::vector<std::string>& environment);
