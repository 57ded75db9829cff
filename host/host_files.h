#pragma once
// The host's file operations a careful save needs, behind a small interface so that a test
// can stand between the save and the disk (record, lose unsynced writes, replay a power
// cut). Names are looked up in a folder opened once (`open_folder`), never along a path
// that could be swapped under the save. Each call behaves as its POSIX namesake: -1 (or a
// negative count) with errno set on failure.
#include <sys/types.h>

#include <cstddef>
#include <string>

class HostFiles {
 public:
  virtual ~HostFiles() = default;
  // A folder's descriptor for the calls below; close it with close().
  virtual int open_folder(const std::string& path) = 0;
  virtual int open_at(int folder, const std::string& name, int flags, mode_t mode = 0) = 0;
  virtual int close(int fd) = 0;
  virtual ssize_t pread(int fd, void* bytes, size_t count, off_t offset) = 0;
  virtual ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) = 0;
  // The file's permission bits.
  virtual int file_mode(int fd, mode_t& mode) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  // The file's bytes reach the disk.
  virtual int fsync(int fd) = 0;
  // Both names in the one folder.
  virtual int rename_at(int folder, const std::string& from, const std::string& to) = 0;
  virtual int unlink_at(int folder, const std::string& name) = 0;
  // The folder's entries (creations, renames, removals) reach the disk.
  virtual int sync_folder(int folder) = 0;
};

// The real file system.
class PosixHostFiles : public HostFiles {
 public:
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
};
