#include "dos/dos_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include "seam/errors.h"
#include "host/plain_file.h"
#include "dos/text_forms.h"

namespace fs = std::filesystem;

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::toupper(uint8_t(c)));
  return out;
}

bool same_name(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

bool ends_with_exe(std::string_view name) {
  return name.size() > 4 && same_name(name.substr(name.size() - 4), ".EXE");
}

bool is_executable_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// A name in a directory, any case; the exact spelling wins, then the first in byte order.
std::optional<fs::path> find_in(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  if (fs::exists(dir / std::string(name), ec)) return dir / std::string(name);
  std::optional<std::string> best;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string candidate = entry.path().filename().string();
    if (same_name(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  if (best) return dir / *best;
  return std::nullopt;
}

struct Lookup {
  std::optional<fs::path> found;
  bool directory_missing = false;
  fs::path directory;
  std::string leaf;
};

Lookup lookup(const fs::path& cwd, std::string_view dos_name) {
  Lookup result;
  std::string name(dos_name);
  std::replace(name.begin(), name.end(), '\\', '/');
  fs::path dir = cwd;
  if (!name.empty() && name[0] == '/') dir = "/";
  size_t start = 0;
  while (true) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) break;
    std::string part = name.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    auto next = part == ".." ? std::optional<fs::path>(dir / "..") : find_in(dir, part);
    std::error_code ec;
    if (!next || !fs::is_directory(*next, ec)) {
      result.directory_missing = true;
      return result;
    }
    dir = *next;
  }
  result.directory = dir;
  result.leaf = name.substr(start);
  if (result.leaf.empty()) return result;
  result.found = find_in(dir, result.leaf);
  if (!result.found && ends_with_exe(result.leaf)) {
    // "ZORBALON.EXE" is the host executable "zorbalon".
    auto base = find_in(dir, result.leaf.substr(0, result.leaf.size() - 4));
    if (base && is_executable_file(*base)) result.found = base;
  }
  return result;
}

// A name as the program reads it: from the current directory, else from the shared folder
// under it. Names with a folder of their own are not looked up there.
Lookup lookup_for_reading(const fs::path& cwd, const fs::path& shared, std::string_view dos_name) {
  Lookup own = lookup(cwd, dos_name);
  if (own.found || own.directory_missing || shared.empty()) return own;
  if (dos_name.find_first_of("/\\") != std::string_view::npos) return own;
  Lookup below = lookup(shared, dos_name);
  return below.found ? below : own;
}

[[noreturn]] void raise_errno(int error_number) {
  raise_error(DosDisk::message_for_errno(error_number));
}

// Why a file just opened for output must not be written (an errno: ELOOP for a second name
// of another file, a hard link), or 0; emptied and made blocking when it may.
int output_refusal(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (st.st_nlink > 1) return ELOOP;
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return errno;
  if (::ftruncate(fd, 0) != 0) return errno;
  return 0;
}

// A file of records, read and written through its channel, as a plain file of its folder: a
// link in its place is refused.
std::FILE* open_for_records(const fs::path& path) {
  const int fd = open_plain_file(path.parent_path(), path.filename().string(), O_RDWR | O_CREAT);
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "r+b");
  if (fd >= 0 && !file) ::close(fd);
  return file;
}

// A new, empty text file as a plain file of its folder (nullptr with errno set when it cannot
// be had): a link in its place, or a hard link to another file, ends the program naming it.
std::FILE* open_for_output(const fs::path& path) {
  // Not blocking: a pipe with no reader would hold the open for ever.
  const int fd = open_plain_file(path.parent_path(), path.filename().string(),
                                 O_WRONLY | O_CREAT | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENXIO) errno = EACCES;  // a pipe with no reader
    return nullptr;
  }
  const int refusal = output_refusal(fd);
  std::FILE* file = refusal == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    const int error_number = refusal != 0 ? refusal : errno;
    ::close(fd);
    if (error_number == ELOOP) raise_error(link_refused(path.filename().string()));
    errno = error_number;
  }
  return file;
}

uint16_t dos_error_for_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    default:
      return 5;
  }
}

// One 8.3 part: 1-8 (or 0-3) characters of the set DOS allows.
bool valid_part(std::string_view part, size_t max) {
  if (part.size() > max) return false;
  for (char c : part) {
    const uint8_t u = uint8_t(c);
    if (u < 33 || u > 126) return false;
    if (std::string_view("\"*+,/:;<=>?[\\]|.").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// DOS's pattern rule on a padded 8 + 3 form: '*' fills the rest of its part with '?'.
std::string padded(std::string_view name) {
  std::string base(name), ext;
  if (auto dot = name.find('.'); dot != std::string_view::npos) {
    base = std::string(name.substr(0, dot));
    ext = std::string(name.substr(dot + 1));
  }
  auto expand = [](const std::string& part, size_t width) {
    std::string out;
    for (char c : part) {
      if (out.size() >= width) break;
      if (c == '*') {
        out.append(width - out.size(), '?');
        break;
      }
      out += char(std::toupper(uint8_t(c)));
    }
    out.append(width - out.size(), ' ');
    return out;
  };
  return expand(base, 8) + expand(ext, 3);
}

}  // namespace

DosDisk::DosDisk(fs::path current_directory) : cwd_(std::move(current_directory)) {}

DosDisk::~DosDisk() {
  close_all();
  for (auto& handle : handles_)
    if (handle) std::fclose(handle);
}

const char* DosDisk::message_for_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EEXIST:
      return "Path/File access error";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    default:
      return "Device I/O error";
  }
}

std::optional<std::string> DosDisk::dos_name_of(std::string_view host_name) {
  if (host_name.empty() || host_name[0] == '.') return std::nullopt;
  const size_t dot = host_name.find('.');
  std::string_view base = host_name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : host_name.substr(dot + 1);
  if (base.empty() || !valid_part(base, 8) || !valid_part(ext, 3)) return std::nullopt;
  return upper(host_name);
}

bool DosDisk::matches_pattern(std::string_view dos_name, std::string_view pattern) {
  const std::string name = padded(dos_name), want = padded(pattern);
  for (size_t i = 0; i < name.size(); ++i)
    if (want[i] != '?' && want[i] != name[i]) return false;
  return true;
}

void DosDisk::set_stand_in(std::string dos_name, fs::path file) {
  stand_in_name_ = std::move(dos_name);
  stand_in_file_ = std::move(file);
}

std::optional<fs::path> DosDisk::stand_in_for(std::string_view dos_name) const {
  if (stand_in_file_.empty() || !same_name(dos_name, stand_in_name_)) return std::nullopt;
  return stand_in_file_;
}

std::optional<fs::path> DosDisk::find(std::string_view dos_name) const {
  if (auto file = stand_in_for(dos_name)) return file;
  return lookup_for_reading(cwd_, shared_, dos_name).found;
}

std::optional<fs::path> DosDisk::find_program(std::string_view dos_name) const {
  return lookup(shared_.empty() ? cwd_ : shared_, dos_name).found;
}

bool DosDisk::ordinary_file_exists(std::string_view dos_name) const {
  auto path = find(dos_name);
  std::error_code ec;
  return path && fs::is_regular_file(*path, ec) && path->filename().string()[0] != '.';
}

fs::path DosDisk::path_for_create(std::string_view dos_name) const {
  Lookup l = lookup(cwd_, dos_name);
  if (l.directory_missing) raise_error("Path not found");
  if (l.found) return *l.found;
  return l.directory / l.leaf;
}

DosDisk::Channel& DosDisk::open_channel(int channel) {
  if (channel < 1 || channel >= int(channels_.size())) raise_error("Bad file number");
  Channel& ch = channels_[size_t(channel)];
  if (!ch.file) raise_error("Bad file number");
  return ch;
}

void DosDisk::open_file(std::string_view name, int channel, FileMode mode, int record_length) {
  if (channel < 1 || channel >= int(channels_.size())) raise_error("Bad file number");
  if (channels_[size_t(channel)].file) raise_error("File already open");
  if (mode == FileMode::record && (record_length < 1 || record_length > 32767))
    raise_error(illegal_function_call);
  Lookup l = mode == FileMode::input ? lookup_for_reading(cwd_, shared_, name) : lookup(cwd_, name);
  if (l.directory_missing) raise_error("Path not found");
  if (!l.found && mode == FileMode::record) {
    // A record file of the shared folder is changed in a copy of the player's own.
    Lookup below = lookup_for_reading(cwd_, shared_, name);
    std::error_code copy_error;
    const fs::path copy = l.directory / (below.found ? below.found->filename() : fs::path());
    if (below.found && fs::is_regular_file(*below.found, copy_error) &&
        !fs::copy_file(*below.found, copy, copy_error))
      raise_errno(copy_error.value());
    if (below.found) l.found = copy;
  }
  // DOS files are plain files: a folder, a pipe (which would block the open) or a device
  // (which never ends) is refused before it is opened.
  std::error_code ec;
  if (mode == FileMode::record && l.found && fs::is_symlink(*l.found, ec))
    raise_error(link_refused(l.found->filename().string()));
  if (l.found && !fs::is_regular_file(*l.found, ec) &&
      !(mode == FileMode::output && fs::is_symlink(*l.found, ec)))  // refused below, by name
    raise_error("Path/File access error");
  std::FILE* file = nullptr;
  if (mode == FileMode::input && !l.found) raise_error("File not found");
  const fs::path path = l.found.value_or(l.directory / l.leaf);
  switch (mode) {
    case FileMode::input:
      file = std::fopen(path.c_str(), "rb");
      break;
    case FileMode::output:
      file = open_for_output(path);
      break;
    case FileMode::record:
      file = open_for_records(path);
      break;
  }
  if (!file) raise_errno(errno);
  channels_[size_t(channel)] = Channel{file, mode, record_length, path};
}

void DosDisk::close_file(int channel) {
  if (channel < 1 || channel >= int(channels_.size()) || !channels_[size_t(channel)].file) return;
  std::FILE* file = channels_[size_t(channel)].file;
  channels_[size_t(channel)] = Channel{};
  if (std::fclose(file) != 0) raise_errno(errno);
}

void DosDisk::close_all() {
  for (auto& ch : channels_) {
    if (ch.file) std::fclose(ch.file);
    ch = Channel{};
  }
}

void DosDisk::read_record(int channel, int32_t record_number, std::span<uint8_t> buffer) {
  Channel& ch = open_channel(channel);
  if (ch.mode != FileMode::record) raise_error("Bad file mode");
  if (record_number < 1) raise_error("Bad record number");
  std::fill(buffer.begin(), buffer.end(), 0);
  const size_t length = std::min<size_t>(buffer.size(), size_t(ch.record_length));
  if (std::fseek(ch.file, long(record_number - 1) * ch.record_length, SEEK_SET) != 0)
    raise_errno(errno);
  std::fread(buffer.data(), 1, length, ch.file);  // bytes past the end stay 0
  if (std::ferror(ch.file)) raise_error("Device I/O error");
}

void DosDisk::write_record(int channel, int32_t record_number, std::span<const uint8_t> buffer) {
  Channel& ch = open_channel(channel);
  if (ch.mode != FileMode::record) raise_error("Bad file mode");
  if (record_number < 1) raise_error("Bad record number");
  const size_t length = std::min<size_t>(buffer.size(), size_t(ch.record_length));
  if (std::fseek(ch.file, long(record_number - 1) * ch.record_length, SEEK_SET) != 0)
    raise_errno(errno);
  if (std::fwrite(buffer.data(), 1, length, ch.file) != length || std::fflush(ch.file) != 0)
    raise_errno(errno);
}

int16_t DosDisk::read_number(int channel) {
  Channel& ch = open_channel(channel);
  if (ch.mode != FileMode::input) raise_error("Bad file mode");
  int c = std::fgetc(ch.file);
  while (c == ' ') c = std::fgetc(ch.file);
  if (c == EOF) raise_error("Input past end of file");
  std::string text;
  while (c != EOF && c != ',' && c != ' ' && c != '\r' && c != '\n') {
    text += char(c);
    c = std::fgetc(ch.file);
  }
  if (c == '\r') {
    const int next = std::fgetc(ch.file);
    if (next != '\n' && next != EOF) std::ungetc(next, ch.file);
  }
  const double value = std::nearbyint(parse_number(text));
  if (value < -32768 || value > 32767) raise_error("Overflow");
  return int16_t(value);
}

void DosDisk::write_text(int channel, std::string_view text) {
  Channel& ch = open_channel(channel);
  if (ch.mode != FileMode::output) raise_error("Bad file mode");
  if (std::fwrite(text.data(), 1, text.size(), ch.file) != text.size() || std::fflush(ch.file) != 0)
    raise_errno(errno);
}

void DosDisk::delete_file(std::string_view name) {
  Lookup l = lookup(cwd_, name);
  if (l.directory_missing) raise_error("Path not found");
  // A file of the shared folder alone is out of the program's reach, like a protected one.
  if (!l.found && lookup_for_reading(cwd_, shared_, name).found)
    raise_error("Path/File access error");
  if (!l.found) raise_error("File not found");
  std::error_code ec;
  if (fs::is_directory(*l.found, ec)) raise_error("Path/File access error");
  // A file we may not write is DOS's read-only file: it is protected from deletion too,
  // which the host alone would not do (it asks only the folder).
  if (::access(l.found->c_str(), W_OK) != 0 && errno == EACCES)
    raise_error("Path/File access error");
  if (::unlink(l.found->c_str()) != 0) raise_errno(errno);
}

std::optional<std::string> DosDisk::find_first(std::string_view pattern) {
  search_results_.clear();
  search_next_ = 0;
  std::string pat(pattern);
  std::replace(pat.begin(), pat.end(), '\\', '/');
  std::vector<fs::path> dirs{cwd_};
  if (!shared_.empty()) dirs.push_back(shared_);
  if (auto slash = pat.rfind('/'); slash != std::string::npos) {
    Lookup l = lookup(cwd_, pat.substr(0, slash + 1) + "x");
    if (l.directory_missing) return std::nullopt;
    dirs = {l.directory};
    pat = pat.substr(slash + 1);
  }
  std::error_code ec;
  std::vector<std::string> names;
  for (const fs::path& dir : dirs) {
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (!entry.is_regular_file(ec)) continue;  // directories and devices are not ordinary files
      auto dos = dos_name_of(entry.path().filename().string());
      if (!dos) continue;
      if (dos->find('.') == std::string::npos && is_executable_file(entry.path())) {
        // A host program answers to its DOS name too, unless that name exists itself.
        std::string exe = *dos + ".EXE";
        if (!find_in(dir, exe) && matches_pattern(exe, pat)) names.push_back(exe);
      }
      if (matches_pattern(*dos, pat)) names.push_back(*dos);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  search_results_ = std::move(names);
  return find_next();
}

std::optional<std::string> DosDisk::find_next() {
  if (search_next_ >= search_results_.size()) return std::nullopt;
  return search_results_[search_next_++];
}

uint16_t DosDisk::handle_open(std::string_view name, uint16_t access_mode, uint16_t& handle) {
  Lookup own = lookup(cwd_, name);
  Lookup l = lookup_for_reading(cwd_, shared_, name);
  if (auto file = stand_in_for(name)) {
    own = Lookup{};  // read only, as the shared folder is
    l = Lookup{};
    l.found = file;
  }
  if (l.directory_missing) return 3;
  if (!l.found) return 2;
  if (!own.found && (access_mode & 3) != 0) return 5;  // the shared folder is read only
  std::error_code ec;
  if (!fs::is_regular_file(*l.found, ec)) return 5;  // a folder, a pipe or a device
  const char* how = (access_mode & 3) == 0 ? "rb" : "r+b";
  for (size_t h = 5; h < handles_.size(); ++h) {
    if (handles_[h]) continue;
    handles_[h] = std::fopen(l.found->c_str(), how);
    if (!handles_[h]) return dos_error_for_errno(errno);
    handle_paths_[h] = *l.found;
    handle_writable_[h] = (access_mode & 3) != 0;
    handle = uint16_t(h);
    return 0;
  }
  return 4;
}

uint16_t DosDisk::handle_read(uint16_t handle, std::span<uint8_t> buffer, uint16_t& bytes_read) {
  if (handle >= handles_.size() || !handles_[handle]) return 6;
  bytes_read = uint16_t(std::fread(buffer.data(), 1, buffer.size(), handles_[handle]));
  if (std::ferror(handles_[handle])) return 5;
  return 0;
}

uint16_t DosDisk::handle_seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position) {
  if (handle >= handles_.size() || !handles_[handle]) return 6;
  if (method > 2) return 1;
  const int whence = method == 0 ? SEEK_SET : method == 1 ? SEEK_CUR : SEEK_END;
  if (std::fseek(handles_[handle], offset, whence) != 0) return 1;
  position = uint32_t(std::ftell(handles_[handle]));
  return 0;
}

uint16_t DosDisk::handle_close(uint16_t handle) {
  if (handle >= handles_.size() || !handles_[handle]) return 6;
  const int result = std::fclose(handles_[handle]);
  handles_[handle] = nullptr;
  return result == 0 ? 0 : 6;
}
