#pragma once
// Opening a file of a folder for writing only as a plain file of that folder. The folder may
// be shared with other users, who could leave a link in the file's place pointing at a file
// of the player's: a link is never followed for writing, nor a second name of another file
// (a hard link) written through, nor a pipe or a device opened.
#include <filesystem>
#include <string>

// A descriptor open for writing on `path`, created (mode 0666 under the umask) when missing
// and emptied when `truncate`; -1 with errno set on failure, ELOOP when a link or another
// name of a file stands in its place.
int open_plain_file_for_writing(const std::filesystem::path& path, bool truncate);

// The player's message for a file refused so (ELOOP above), naming it.
std::string plain_file_refusal(const std::filesystem::path& path);
