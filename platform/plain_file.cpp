/*
 * Opens a name relative to an already opened folder, raising an error when a symbolic link stands
 * as the final component; other failures return -1 with errno set.
 */
#include "platform/plain_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

std::string link_refused(std::string_view name) { return "Link refused: " + std::string(name); }

int open_plain_file(const std::filesystem::path& folder, const std::string& name, int flags,
                    mode_t mode) {
  const int folder_fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return -1;
  const int fd = ::openat(folder_fd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  // Kept because close may overwrite errno.
  const int error_number = errno;
  ::close(folder_fd);
  if (fd < 0 && error_number == ELOOP) raise_error(link_refused(name));
  errno = error_number;
  return fd;
}
