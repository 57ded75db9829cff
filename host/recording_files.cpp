/*
 * Saves recordings under their final names only once complete, and prunes the old ones. A save
 * opens the target folder, writes and syncs a hidden scratch file there, then renames it into
 * place; a failure comes back as text built from errno. Pruning lists the recordings folder and
 * unlinks the names that sort first, so it relies on the zero-padded date and time that the naming
 * function puts in front. Both work relative to an open folder descriptor, so swapping the
 * folder's path midway does not redirect them.
 */
#include "host/recording_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Reads errno, so it must run before any call that could change it, such as the close on a failure
// path.
std::string why(std::string_view what, std::string_view name) {
  return std::string(what) + " " + std::string(name) + ": " + std::strerror(errno);
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The player's folder, or its subfolder, made when missing: a link in the subfolder's place
// is not followed.
int open_folder(const std::filesystem::path& player_folder, std::string_view subfolder) {
  const int player_fd = ::open(player_folder.empty() ? "." : player_folder.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // With no subfolder the player's folder descriptor itself is handed over; either way the caller
  // closes what it gets.
  if (player_fd < 0 || subfolder.empty()) return player_fd;
  const std::string name(subfolder);
  // EEXIST also covers a link or a plain file of that name; the openat below turns those away.
  if (::mkdirat(player_fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
    const int error_number = errno;
    ::close(player_fd);
    errno = error_number;
    return -1;
  }
  const int fd = ::openat(player_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int error_number = errno;
  ::close(player_fd);
  errno = error_number;
  return fd;
}

// A write may take only part of the bytes, so it resumes from where the last one stopped.
bool write_all(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

std::string recording_file_name(int year, int month, int day, double time_of_day_s,
                                int game_number) {
  // 33415.7 becomes 33415 seconds, which gives 09, 16 and 55.
  const int seconds = int(std::floor(time_of_day_s));
  char name[64];
  std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%02d%s", year, month, day,
                seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, game_number,
                recording_extension);
  return name;
}

std::optional<std::string> save_recording_file(const std::filesystem::path& player_folder,
                                               std::string_view subfolder, std::string_view name,
                                               std::span<const uint8_t> bytes) {
  const int folder_fd = open_folder(player_folder, subfolder);
  if (folder_fd < 0)
    return why("cannot open the folder", (player_folder / std::string(subfolder)).string());
  const std::string file(name);
  const std::string scratch = "." + file + ".new";
  // A scratch file left by a game that stopped half-way (or a link put there) goes first.
  ::unlinkat(folder_fd, scratch.c_str(), 0);
  // O_EXCL makes the open fail if something has taken the scratch name since the unlink.
  const int fd = ::openat(folder_fd, scratch.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const std::string reason = why("cannot write", scratch);
    ::close(folder_fd);
    return reason;
  }
  // Synced before the rename, so that the final name does not come to stand for data still
  // unwritten after a power cut.
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  std::optional<std::string> reason;
  if (!written) reason = why("cannot write", scratch);
  ::close(fd);
  // A link or a folder in the recording's place is never written through: rename replaces
  // the link itself, and a folder refuses.
  if (!reason && ::renameat(folder_fd, scratch.c_str(), folder_fd, file.c_str()) != 0)
    reason = why("cannot save", file);
  // After a failed write or rename the scratch file would otherwise stay behind.
  if (reason) ::unlinkat(folder_fd, scratch.c_str(), 0);
  ::close(folder_fd);
  return reason;
}

void remove_old_recordings(const std::filesystem::path& player_folder, size_t keep) {
  const int player_fd = ::open(player_folder.empty() ? "." : player_folder.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (player_fd < 0) return;
  const int folder_fd =
      ::openat(player_fd, recordings_folder_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(player_fd);
  if (folder_fd < 0) return;
  // closedir closes the descriptor the listing was given, so it gets a duplicate and folder_fd
  // stays usable for the unlinks.
  const int list_fd = ::dup(folder_fd);
  DIR* listing = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
  if (!listing) {
    if (list_fd >= 0) ::close(list_fd);
    ::close(folder_fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !ends_with(name, recording_extension)) continue;
    struct stat info {};
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) names.push_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  // With 12 names and keep 10, only indexes 0 and 1 go; adding keep to i avoids the unsigned wrap
  // of size minus keep when there are fewer.
  for (size_t i = 0; i + keep < names.size(); ++i) ::unlinkat(folder_fd, names[i].c_str(), 0);
  ::close(folder_fd);
}
