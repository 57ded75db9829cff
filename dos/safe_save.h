#pragma once
// Saving a file so that a crash or a full disk in the middle never costs the old contents:
// the new bytes go to a hidden file beside the old one, are flushed to the disk, and then
// take the old file's place by a rename. The bytes left on disk are exactly those that
// writing in place would leave.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DosDisk;
class HostFiles;

// Points where a test can interrupt a save.
struct SaveFaults {
  std::function<void()> before_rename;  // after the new file is flushed, before the rename
  int write_errno = 0;                  // nonzero: writing the new file fails with this errno
};

// Writes `head` over the first bytes of the DOS file `name` in the current directory,
// creating it when missing; bytes of the old file beyond `head` are kept, and so is its
// mode, narrowed to `mode_limit`. A file that may not be written, or a folder that refuses
// the file, ends the program with the matching error report; a link in its place with
// link_refused() (plain_file.h). When the folder refuses only the new file beside the old one, or
// its rename over the old one (another user's file in a folder with the sticky bit), the head is
// written in place instead: callers hold the file's lock, so no other game is writing it.
void save_file_head(DosDisk& disk, std::string_view name, std::span<const uint8_t> head,
                    const SaveFaults* faults = nullptr);
// The same through the given host file operations (the other one uses the real ones).
void save_file_head(DosDisk& disk, std::string_view name, std::span<const uint8_t> head,
                    HostFiles& files, const SaveFaults* faults = nullptr,
                    mode_t mode_limit = 07777);

// A plain file of the current directory as read for a copy of it: its bytes (the first
// `max_bytes`) and its permission bits, which the copy must not exceed.
struct FileForCopy {
  std::vector<uint8_t> bytes;
  mode_t mode = 0;
};
// Nothing when the file is missing; a link in its place, or a file that cannot be read,
// ends the program with its error report.
std::optional<FileForCopy> read_file_for_copy(DosDisk& disk, std::string_view name,
                                              HostFiles& files, size_t max_bytes);

// The hidden name of the new file written beside the host file `file_name` during a save.
std::string save_scratch_name(std::string_view file_name);
