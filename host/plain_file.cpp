/*
 * Opens a folder's entry, or judges whether it may be removed, by the entry itself and not by what
 * a link there points at. Opening raises an error for a link, while the removal check only reads
 * ownership and permissions.
 */
#include "host/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "seam/errors.h"

std::string link_refused(std::string_view name) { return "Link refused: " + std::string(name); }

int open_plain_file(const std::filesystem::path& folder, const std::string& name, int flags,
                    mode_t mode) {
  const int folder_fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return -1;
  const int fd = ::openat(folder_fd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  // close may overwrite errno, which the ELOOP test and the caller both need.
  const int error_number = errno;
  ::close(folder_fd);
  if (fd < 0 && error_number == ELOOP) raise_error(link_refused(name));
  errno = error_number;
  return fd;
}

bool may_remove_file(const std::filesystem::path& folder, const std::string& name) {
  struct stat folder_stat {
  }, file_stat{};
  const std::filesystem::path path = folder / name;
  if (::stat(folder.c_str(), &folder_stat) != 0 || ::lstat(path.c_str(), &file_stat) != 0)
    return false;
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  const uid_t me = ::geteuid();
  // In a root-owned folder of mode 1777, user 1000 passes only for files of uid 1000.
  return !(folder_stat.st_mode & S_ISVTX) || me == 0 || file_stat.st_uid == me ||
         folder_stat.st_uid == me;
}
