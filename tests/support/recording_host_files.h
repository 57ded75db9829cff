#pragma once
// A file system in memory behind HostFiles that records every operation, and knows what a
// power cut after any of them can leave on the disk: writes not yet synced may each be
// lost or kept, one 512-byte sector at a time and in any order; changes to the folder
// (creations, renames, removals) not yet synced are kept only as an unbroken run from the
// oldest, as a journalling file system keeps them. One folder, whatever its path; files are
// known by their names in it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/host_files.h"

class RecordingHostFiles : public HostFiles {
 public:
  // A file already on the disk, synced, before the first operation.
  void add_file(const std::string& name, const std::string& bytes);

  int open_folder(const std::string& path) override;
  int open_at(int folder, const std::string& name, int flags, mode_t mode = 0) override;
  int close(int fd) override;
  ssize_t pread(int fd, void* bytes, size_t count, off_t offset) override;
  ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) override;
  int file_mode(int fd, mode_t& mode) override;
  int fchmod(int fd, mode_t mode) override;
  int fsync(int fd) override;
  int rename_at(int folder, const std::string& from, const std::string& to) override;
  int unlink_at(int folder, const std::string& name) override;
  int sync_folder(int folder) override;

  size_t operations() const { return log_.size(); }
  std::string operation_text(size_t index) const;
  // Every content the file `name` can have after a power cut that came once the first
  // `done` operations were done (nullopt: no such file).
  std::vector<std::optional<std::string>> after_power_cut(size_t done,
                                                          const std::string& name) const;

 private:
  struct Operation {
    enum Kind { write_bytes, sync_file, set_name, remove_name, sync_names } kind;
    int inode = -1;
    std::string name{};   // set_name, remove_name
    std::string from{};   // set_name by a rename: the name it replaces
    off_t offset = 0;     // write_bytes
    std::string bytes{};  // write_bytes
  };
  int inode_of(int fd) const;
  static constexpr int folder_fd = 99;

  std::vector<std::string> contents_;  // by inode, as the running program sees them
  std::map<std::string, int> names_;   // as the running program sees them
  std::map<int, int> descriptors_;     // fd -> inode
  int next_fd_ = 100;
  std::map<std::string, int> synced_names_;   // at the start
  std::vector<std::string> synced_contents_;  // at the start, by inode
  std::vector<Operation> log_;
};
