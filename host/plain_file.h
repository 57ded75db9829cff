#pragma once
// The programs write only plain files of their folder. In a folder others may write, a link
// planted in a file's place would turn a save into a write to the link's target, any file
// the player may write; so a link there is never followed, and is reported by its name.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

// The error report's message for a link found where the file `name` is to be written.
std::string link_refused(std::string_view name);

// Opens `name` in `folder` (a folder's descriptor is taken first, so only that folder's own
// entry is used) with `flags` and O_NOFOLLOW | O_CLOEXEC added. A link in its place ends the
// program with link_refused(name); any other failure returns -1 with errno set.
int open_plain_file(const std::filesystem::path& folder, const std::string& name, int flags,
                    mode_t mode = 0666);

// Whether this program may remove `name` from `folder`: it may write the folder, and where
// the folder has the sticky bit, the file or the folder is its own.
bool may_remove_file(const std::filesystem::path& folder, const std::string& name);
