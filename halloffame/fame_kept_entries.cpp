#include "halloffame/fame_kept_entries.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "dos/dos_disk.h"
#include "dos/text_forms.h"
#include "halloffame/fame_records.h"
#include "host/host_files.h"
#include "host/plain_file.h"
#include "pc/pc.h"
#include "seam/errors.h"

namespace {

constexpr std::string_view entry_prefix = ".zorbfame.scr.";
constexpr std::string_view entry_suffix = ".entry";
// More kept entries than rows would never all fit; a folder full of them is not read.
constexpr size_t most_entries_let_in = 64;
constexpr int most_entry_files = 1000;

class Folder {
 public:
  explicit Folder(Pc& pc)
      : files_(pc.host().files()), fd_(files_.open_folder(pc.disk().current_directory())) {}
  ~Folder() {
    if (fd_ >= 0) files_.close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  HostFiles& files() { return files_; }
  int fd() const { return fd_; }

 private:
  HostFiles& files_;
  int fd_;
};

bool is_entry_name(std::string_view name) {
  return name.size() > entry_prefix.size() + entry_suffix.size() &&
         name.substr(0, entry_prefix.size()) == entry_prefix &&
         name.substr(name.size() - entry_suffix.size()) == entry_suffix;
}

// The record of a whole entry file; false for anything else (a link, one being written).
bool read_entry(Folder& folder, const std::string& name, FameRecord& entry) {
  HostFiles& files = folder.files();
  const int fd = files.open_at(folder.fd(), name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<uint8_t, fame_record_bytes + 1> bytes{};
  const ssize_t n = files.pread(fd, bytes.data(), bytes.size(), 0);
  files.close(fd);
  if (n != fame_record_bytes) return false;
  std::memcpy(&entry, bytes.data(), fame_record_bytes);
  return true;
}

// What keep_fame_entry writes: a date mm/dd/yy, a name of the codes the name entry takes, a
// score of digits (a minus first) and blanks after.
bool is_entry(const FameRecord& entry) {
  for (size_t i = 0; i < entry.date.size(); ++i) {
    const bool slash = i == 2 || i == 5;
    if (slash ? entry.date[i] != '/' : !std::isdigit(entry.date[i])) return false;
  }
  for (uint8_t c : entry.name)
    if (c == 0 || c == 8 || c > 126) return false;
  const std::string_view score = field_text(entry.score_text);
  const size_t digits_end = std::min(score.find(' '), score.size());
  const size_t first_digit = score[0] == '-' ? 1 : 0;
  if (digits_end <= first_digit) return false;
  for (size_t i = first_digit; i < digits_end; ++i)
    if (!std::isdigit(uint8_t(score[i]))) return false;
  return score.find_first_not_of(' ', digits_end) == std::string_view::npos;
}

}  // namespace

void keep_fame_entry(Pc& pc, const FameRecord& entry) {
  Folder folder(pc);
  if (folder.fd() < 0) raise_error(DosDisk::message_for_errno(errno));
  HostFiles& files = folder.files();
  // The first free number: O_EXCL makes the name this game's alone, and follows no link.
  for (int number = 1; number <= most_entry_files; ++number) {
    const std::string name =
        std::string(entry_prefix) + std::to_string(number) + std::string(entry_suffix);
    const int fd = files.open_at(folder.fd(), name,
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) raise_error(DosDisk::message_for_errno(errno));
    // One write: a game that lets entries in reads the whole record or too little to take.
    const bool written =
        files.pwrite(fd, &entry, fame_record_bytes, 0) == fame_record_bytes && files.fsync(fd) == 0;
    const int error_number = errno;
    files.close(fd);
    if (!written) {
      files.unlink_at(folder.fd(), name);
      raise_error(DosDisk::message_for_errno(error_number));
    }
    files.sync_folder(folder.fd());
    return;
  }
  raise_error(DosDisk::message_for_errno(EEXIST));
}

std::vector<std::string> let_in_fame_entries(Pc& pc, FameTable& table) {
  std::vector<std::string> names;
  std::error_code ec;
  const std::filesystem::path& here = pc.disk().current_directory();
  for (const auto& item : std::filesystem::directory_iterator(here, ec)) {
    const std::string name = item.path().filename().string();
    // One this game could not remove once let in would come in again at every game over:
    // it waits for a game of its owner's (another user's, in a folder with the sticky bit).
    if (is_entry_name(name) && may_remove_file(here, name)) names.push_back(name);
    if (names.size() >= most_entries_let_in) break;
  }
  std::sort(names.begin(), names.end());
  Folder folder(pc);
  std::vector<std::string> taken;
  if (folder.fd() < 0) return taken;
  for (const std::string& name : names) {
    FameRecord entry;
    if (!read_entry(folder, name, entry)) continue;
    taken.push_back(name);
    if (!is_entry(entry)) continue;
    const double score = fame_row_score(entry);
    const int32_t held = int32_t(std::clamp(score, double(fame_score_min), double(fame_score_max)));
    const int row = insert_fame_score(table, held, field_text(entry.date));
    if (row != 0) table[size_t(row)].name = entry.name;
  }
  return taken;
}

void forget_fame_entries(Pc& pc, const std::vector<std::string>& files) {
  if (files.empty()) return;
  Folder folder(pc);
  for (const std::string& name : files) folder.files().unlink_at(folder.fd(), name);
  folder.files().sync_folder(folder.fd());
}
