/*
 * Collects the fame table and its companion files from a folder as names with bytes, and writes
 * such companions back into another folder. Both readers go through plain_files_in, which filters
 * the directory listing by a name test, reads the matches and sorts them; a folder that cannot be
 * opened gives the same empty result as one without a match. The writer applies the name test the
 * companions were collected with, so it accepts whatever fame_files_in returned.
 */
#include "recording/fame_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/plain_file.h"

namespace {

constexpr std::string_view table_name = "zorbfame.scr";
constexpr std::string_view backup_name = "zorbfame.bak";
constexpr std::string_view entry_prefix = ".zorbfame.scr.";
constexpr std::string_view entry_suffix = ".entry";
// 1,048,576 bytes. A longer file is cut at this size, not left out.
constexpr size_t most_bytes = 1 << 20;
// More than the game lets in at one game over; a folder full of them is not recorded whole.
constexpr size_t most_files = 64;

bool same_letters(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts matter too: std::tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
         });
}

// The bytes of a plain file of the folder, never through a link; nothing for anything else.
std::optional<std::string> read_plain(int folder_fd, const std::string& name) {
  // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from hanging on a pipe
  // before fstat can turn that away.
  const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, 64 * 1024> buffer;
  while (bytes.size() < most_bytes) {
    const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), most_bytes - bytes.size()));
    if (n <= 0) break;
    bytes.append(buffer.data(), size_t(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

bool is_fame_file_name(std::string_view name) {
  if (same_letters(name, backup_name)) return true;
  // The strict comparison demands at least one character between prefix (14) and suffix (6):
  // ".zorbfame.scr.7.entry" has 21 and passes. The slash test keeps a name taken from a recording
  // from leading into another folder.
  return name.size() > entry_prefix.size() + entry_suffix.size() &&
         name.substr(0, entry_prefix.size()) == entry_prefix &&
         name.substr(name.size() - entry_suffix.size()) == entry_suffix &&
         name.find('/') == std::string_view::npos;
}

namespace {

// The plain files of the folder whose names `wanted` takes, by name.
template <typename Wanted>
std::vector<DiskFile> plain_files_in(const std::filesystem::path& folder, Wanted wanted) {
  std::vector<DiskFile> files;
  const int folder_fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return files;
  // closedir closes the descriptor that fdopendir was given, so the listing gets a duplicate and
  // folder_fd stays open for read_plain.
  const int list_fd = ::dup(folder_fd);
  DIR* listing = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
  if (!listing) {
    if (list_fd >= 0) ::close(list_fd);
    ::close(folder_fd);
    return files;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!wanted(name)) continue;
    if (std::optional<std::string> bytes = read_plain(folder_fd, name))
      files.push_back({name, std::move(*bytes)});
  }
  ::closedir(listing);
  ::close(folder_fd);
  // readdir promises no order; sorting makes the result depend on the names alone.
  std::sort(files.begin(), files.end(),
            [](const DiskFile& a, const DiskFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace

std::optional<std::string> fame_table_file_in(const std::filesystem::path& folder) {
  std::vector<DiskFile> tables =
      plain_files_in(folder, [](std::string_view name) { return same_letters(name, table_name); });
  if (tables.empty()) return std::nullopt;
  // If several spellings exist, the first in byte order wins: "ZORBFAME.SCR" before
  // "zorbfame.scr".
  return std::move(tables.front().bytes);
}

std::vector<DiskFile> fame_files_in(const std::filesystem::path& folder) {
  std::vector<DiskFile> files = plain_files_in(folder, is_fame_file_name);
  if (files.size() > most_files) files.resize(most_files);
  return files;
}

void lay_out_fame_files(const std::vector<DiskFile>& files, const std::filesystem::path& folder) {
  for (const DiskFile& file : files) {
    if (!is_fame_file_name(file.name))
      throw RecordingError("the recording holds a file \"" + file.name +
                           "\", which is none of the hall of fame's");
    // With O_EXCL a name that already exists, or comes twice in `files`, ends in the throw below;
    // files laid out before it stay.
    const int fd = open_plain_file(folder, file.name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
      throw RecordingError("cannot write " + file.name + " in " + folder.string() + ": " +
                           std::strerror(errno));
    const ssize_t written = ::write(fd, file.bytes.data(), file.bytes.size());
    ::close(fd);
    if (written != ssize_t(file.bytes.size()))
      throw RecordingError("cannot write " + file.name + " in " + folder.string());
  }
}
