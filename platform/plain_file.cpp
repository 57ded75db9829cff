#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Why the file just opened must not be written (an errno), or 0; made ready when it may.
int refusal_of(int fd, bool truncate) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (st.st_nlink > 1) return ELOOP;
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return errno;
  if (truncate && ::ftruncate(fd, 0) != 0) return errno;
  return 0;
}

}  // namespace

int open_plain_file_for_writing(const std::filesystem::path& path, bool truncate) {
  const std::filesystem::path folder_path = path.has_parent_path() ? path.parent_path() : ".";
  const int folder = ::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  // Not blocking: a pipe with no reader would hold the open for ever.
  const int fd = ::openat(folder, path.filename().c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  const int open_error = errno;
  ::close(folder);
  if (fd < 0) {
    errno = open_error == ENXIO ? EACCES : open_error;  // ENXIO: a pipe with no reader
    return -1;
  }
  const int refusal = refusal_of(fd, truncate);
  if (refusal != 0) {
    ::close(fd);
    errno = refusal;
    return -1;
  }
  return fd;
}

std::string plain_file_refusal(const std::filesystem::path& path) {
  return path.filename().string() + " is a link, not a plain file of the folder: not written.";
}
