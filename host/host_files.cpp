/*
 * Passes each file operation straight to its POSIX call and retries nothing: a short count or an
 * interrupted call reaches the caller as it is.
 */
#include "host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

int PosixHostFiles::open_folder(const std::string& path) {
  // An empty path means the current folder. O_DIRECTORY makes the open fail on anything but a
  // folder, and O_CLOEXEC closes the descriptor when another program is executed.
  return ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int PosixHostFiles::open_at(int folder, const std::string& name, int flags, mode_t mode) {
  return ::openat(folder, name.c_str(), flags, mode);
}

int PosixHostFiles::close(int fd) { return ::close(fd); }

ssize_t PosixHostFiles::pread(int fd, void* bytes, size_t count, off_t offset) {
  return ::pread(fd, bytes, count, offset);
}

ssize_t PosixHostFiles::pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  return ::pwrite(fd, bytes, count, offset);
}

int PosixHostFiles::file_mode(int fd, mode_t& mode) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  // Drops the file type and keeps the permission bits: 0100644 becomes 0644. On failure `mode` is
  // left untouched.
  mode = st.st_mode & 07777;
  return 0;
}

int PosixHostFiles::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int PosixHostFiles::fsync(int fd) { return ::fsync(fd); }

int PosixHostFiles::rename_at(int folder, const std::string& from, const std::string& to) {
  return ::renameat(folder, from.c_str(), folder, to.c_str());
}

int PosixHostFiles::unlink_at(int folder, const std::string& name) {
  return ::unlinkat(folder, name.c_str(), 0);
}

int PosixHostFiles::sync_folder(int folder) { return ::fsync(folder); }
