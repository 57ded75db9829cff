/*
 * Passes each operation to its system call and leaves errno to the caller; only reading the mode
 * and syncing a folder take more than one step.
 */
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

int PosixHostFiles::open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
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
  // The mask drops the file type but keeps the setuid, setgid and sticky bits: 0100644 becomes
  // 0644.
  mode = st.st_mode & 07777;
  return 0;
}

int PosixHostFiles::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int PosixHostFiles::fsync(int fd) { return ::fsync(fd); }

int PosixHostFiles::rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

int PosixHostFiles::unlink(const std::string& path) { return ::unlink(path.c_str()); }

int PosixHostFiles::sync_folder(const std::string& folder) {
  // An empty name, such as the parent path of a bare file name, means the current directory. Fsync
  // needs a descriptor, and a read-only one will do for a folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int result = ::fsync(fd);
  ::close(fd);
  return result;
}
