#include "recording/fame_proofs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "host/recording_files.h"
#include "recording/fame_files.h"

namespace {

constexpr std::string_view proof_prefix = "zorbfame-";
constexpr size_t date_bytes = 8;
constexpr size_t date_at = 3, name_at = 11, name_bytes = 25, score_at = 40, score_bytes = 6;
constexpr int32_t score_most = 999999, score_least = -99999;
// The games' own lock on the table (dos/file_name_lock.h), and how long to wait for it here: a
// game holds it for a save's few milliseconds, a stopped one for ever.
constexpr const char* table_lock_name = ".zorbfame.scr.lock";
constexpr auto lock_wait = std::chrono::seconds(1);

bool letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool digit(char c) { return c >= '0' && c <= '9'; }

// Only letters, digits and "-" of the text: never a "/", a "." or a blank in a file name.
std::string plain(std::string_view text) {
  std::string out;
  for (const char c : text) out += letter_or_digit(c) || c == '-' ? c : c == '/' ? '-' : '_';
  return out;
}

std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// Six places, so that the names of one day sort by score: "004350", "-00120".
std::string score_text(int32_t score) {
  score = std::clamp(score, score_least, score_most);
  char digits[16];
  std::snprintf(digits, sizeof digits, score < 0 ? "-%05d" : "%06d", score < 0 ? -score : score);
  return digits;
}

// A row's score field ("4350" and blanks, "-120" and blanks) as the stem writes it; a field
// that holds no such number is kept as its characters, so it names no game's file.
std::string row_score_text(std::string_view field) {
  const std::string_view text = without_trailing_blanks(field);
  const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool number = text.size() > first && std::all_of(text.begin() + first, text.end(), digit);
  if (!number) return plain(text);
  int32_t value = 0;
  for (size_t i = first; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  return score_text(first ? -value : value);
}

std::string stem_of(std::string_view date, const std::string& score, std::string_view name) {
  return std::string(proof_prefix) + plain(date) + "-" + score + "-" +
         plain(without_trailing_blanks(name));
}

// The rows' stems, in order (an empty stem for a row the bytes do not hold whole).
std::vector<std::string> row_stems(std::string_view table) {
  std::vector<std::string> stems;
  for (size_t row = 0; row < fame_proof_rows; ++row) {
    const size_t at = row * fame_proof_row_bytes;
    if (at + fame_proof_row_bytes > table.size()) {
      stems.emplace_back();
      continue;
    }
    const std::string_view record = table.substr(at, fame_proof_row_bytes);
    stems.push_back(stem_of(record.substr(date_at, date_bytes),
                            row_score_text(record.substr(score_at, score_bytes)),
                            record.substr(name_at, name_bytes)));
  }
  return stems;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "dd-dd-dd-" then a score of six places, then "-".
bool date_and_score(std::string_view text) {
  if (text.size() < date_bytes + 1 + score_bytes + 1) return false;
  for (size_t i = 0; i < date_bytes; ++i)
    if (i == 2 || i == 5 ? text[i] != '-' : !digit(text[i])) return false;
  if (text[date_bytes] != '-' || text[date_bytes + 1 + score_bytes] != '-') return false;
  const std::string_view score = text.substr(date_bytes + 1, score_bytes);
  const size_t first = score[0] == '-' ? 1 : 0;
  return std::all_of(score.begin() + long(first), score.end(), digit);
}

// The plain files of the folder with the proofs' naming; never a link, a folder or a hidden file.
std::vector<std::string> proof_files(int folder_fd) {
  std::vector<std::string> names;
  const int list_fd = ::dup(folder_fd);
  DIR* listing = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
  if (!listing) {
    if (list_fd >= 0) ::close(list_fd);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!is_fame_proof_file_name(name)) continue;
    struct stat info {};
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode))
      names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// The table's lock, taken within lock_wait; closing the descriptor lets it go. -1: not had.
int take_table_lock(int folder_fd) {
  const int fd =
      ::openat(folder_fd, table_lock_name, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  const auto until = std::chrono::steady_clock::now() + lock_wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return fd;
}

}  // namespace

std::string fame_proof_stem(std::string_view date, int32_t score, std::string_view name) {
  return stem_of(date, score_text(score), name);
}

std::string fame_proof_file_name(std::string_view stem, int nth) {
  std::string name(stem);
  if (nth > 1) name += "." + std::to_string(nth);
  return name + recording_extension;
}

bool is_fame_proof_file_name(std::string_view name) {
  if (name.substr(0, proof_prefix.size()) != proof_prefix || !ends_with(name, recording_extension))
    return false;
  name.remove_prefix(proof_prefix.size());
  name.remove_suffix(std::string_view(recording_extension).size());
  if (!date_and_score(name)) return false;
  name.remove_prefix(date_bytes + 1 + score_bytes + 1);
  // The name, then its order among equal rows when it is not the first (".2" to ".15").
  const size_t dot = name.find('.');
  const std::string_view row_name = name.substr(0, dot);
  if (row_name.size() > name_bytes || !std::all_of(row_name.begin(), row_name.end(), [](char c) {
        return letter_or_digit(c) || c == '-' || c == '_';
      }))
    return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view nth = name.substr(dot + 1);
  if (nth.empty() || nth.size() > 2 || nth[0] == '0' || !std::all_of(nth.begin(), nth.end(), digit))
    return false;
  const int n = std::stoi(std::string(nth));
  return n >= 2 && n <= int(fame_proof_rows);
}

std::vector<std::string> fame_proof_names(std::string_view table_bytes) {
  const std::vector<std::string> stems = row_stems(table_bytes);
  std::vector<std::string> names;
  for (size_t row = 0; row < stems.size(); ++row) {
    if (stems[row].empty()) {
      names.emplace_back();
      continue;
    }
    const auto nth = std::count(stems.begin(), stems.begin() + long(row) + 1, stems[row]);
    names.push_back(fame_proof_file_name(stems[row], int(nth)));
  }
  return names;
}

FameProofsKept keep_fame_proofs(const std::filesystem::path& folder, std::string_view table_bytes,
                                const std::optional<FameProofEntry>& entry) {
  FameProofsKept kept;
  const std::vector<std::string> names = fame_proof_names(table_bytes);
  if (entry) {
    const std::vector<std::string> stems = row_stems(table_bytes);
    const std::string stem = fame_proof_stem(entry->date, entry->score, entry->name);
    const auto row = std::find(stems.rbegin(), stems.rend(), stem);
    if (row != stems.rend()) {
      const std::string& name = names[size_t(stems.rend() - row) - 1];
      kept.refusal = save_recording_file(folder, "", name, entry->recording);
      if (!kept.refusal) kept.written = name;
    }
  }
  const int folder_fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return kept;
  // Under the table's lock, and against the table as it stands then too: another game may
  // have saved a row (and its proof) since `table_bytes` was read. Without the lock, nothing
  // goes; the next game over prunes.
  const int lock_fd = take_table_lock(folder_fd);
  if (lock_fd >= 0) {
    std::set<std::string> rows(names.begin(), names.end());
    if (const std::optional<std::string> now = fame_table_file_in(folder))
      for (const std::string& name : fame_proof_names(*now)) rows.insert(name);
    for (const std::string& name : proof_files(folder_fd)) {
      if (rows.count(name) != 0) continue;
      if (::unlinkat(folder_fd, name.c_str(), 0) == 0) kept.removed.push_back(name);
    }
    ::close(lock_fd);
  }
  ::close(folder_fd);
  std::sort(kept.removed.begin(), kept.removed.end());
  return kept;
}
