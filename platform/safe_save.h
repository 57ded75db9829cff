#pragma once
// Saving a file so that a crash or a full disk in the middle never costs the old contents:
// the new bytes go to a hidden file beside the old one, are flushed to the disk, and then
// take the old file's place by a rename. The bytes left on disk are exactly those that
// writing in place would leave.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class DosDisk;
class HostFiles;

// Points where a test can interrupt a save.
struct SaveFaults {
  std::function<void()> before_rename;  // after the new file is flushed, before the rename
  int write_errno = 0;                  // nonzero: writing the new file fails with this errno
};

// Writes `head` over the first bytes of the DOS file `name` in the current directory,
// creating it when missing; bytes of the old file beyond `head` are kept. A file that may
// not be written, or a folder that refuses the file, ends the program with the matching
// error report. When the folder only refuses the new file beside the old one, the head is
// written in place instead.
void save_file_head(DosDisk& disk, std::string_view name, std::span<const uint8_t> head,
                    const SaveFaults* faults = nullptr);
// The same through the given host file operations (the other one uses the real ones).
void save_file_head(DosDisk& disk, std::string_view name, std::span<const uint8_t> head,
                    HostFiles& files, const SaveFaults* faults = nullptr);

// The hidden name of the new file written beside the host file `file_name` during a save.
std::string save_scratch_name(std::string_view file_name);
