// The disk's open files saved by name and position, and opened again on loading.
#include <fcntl.h>
#include <unistd.h>

#include "dos/dos_disk.h"
#include "host/plain_file.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t longest_saved_name = 4096;
constexpr size_t most_search_results = 65536;

bool within(const fs::path& path, const fs::path& folder) {
  if (folder.empty()) return false;
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// A file is saved by its name within the current directory, or within the shared folder
// beneath it, never by where these are on the host. Nothing waits in a buffer: the disk
// flushes every write it makes.
void save_open_file(ByteWriter& out, const DosDisk& disk, const fs::path& path, std::FILE* file) {
  const bool shared =
      !within(path, disk.current_directory()) && within(path, disk.shared_directory());
  out.boolean(shared);
  const fs::path& base = shared ? disk.shared_directory() : disk.current_directory();
  out.text(path.lexically_relative(base).generic_string());
  out.u64(uint64_t(std::ftell(file)));
}

// A name saved by save_open_file, as a path on the host; refused when it would leave its folder.
fs::path saved_path(ByteReader& in, const DosDisk& disk, bool writable) {
  const bool shared = in.boolean();
  const fs::path name = fs::path(in.text(longest_saved_name)).lexically_normal();
  bool leaves = name.empty() || name.is_absolute() || (shared && disk.shared_directory().empty());
  for (const auto& part : name)
    if (part == "..") leaves = true;
  if (leaves) throw BlobRefused("the saved machine's open file lies outside its folder");
  if (shared && writable) throw BlobRefused("the saved machine writes to the shared folder");
  return (shared ? disk.shared_directory() : disk.current_directory()) / name;
}

// Writable files are opened as the plain files they were (no link is followed), and neither
// created nor emptied: the loaded machine goes on with the file as it stands.
std::FILE* reopen(const fs::path& path, bool writable) {
  std::FILE* file = nullptr;
  if (writable) {
    const int fd = open_plain_file(path.parent_path(), path.filename().string(), O_RDWR);
    file = fd < 0 ? nullptr : ::fdopen(fd, "r+b");
    if (fd >= 0 && !file) ::close(fd);
  } else {
    file = std::fopen(path.c_str(), "rb");
  }
  if (!file)
    throw BlobRefused("the saved machine's open file " + path.filename().string() +
                      " cannot be opened again");
  return file;
}

void seek_saved(ByteReader& in, std::FILE* file) {
  const uint64_t position = in.u64();
  if (position > uint64_t(INT32_MAX) || std::fseek(file, long(position), SEEK_SET) != 0)
    throw BlobRefused("the saved machine's open file cannot be set to its position");
}

}  // namespace

void DosDisk::save(ByteWriter& out) const {
  for (const Channel& ch : channels_) {
    out.boolean(ch.file != nullptr);
    if (!ch.file) continue;
    out.enumeration(ch.mode);
    out.i32(ch.record_length);
    save_open_file(out, *this, ch.path, ch.file);
  }
  for (size_t h = 0; h < handles_.size(); ++h) {
    out.boolean(handles_[h] != nullptr);
    if (!handles_[h]) continue;
    out.boolean(handle_writable_[h]);
    save_open_file(out, *this, handle_paths_[h], handles_[h]);
  }
  out.u32(uint32_t(search_results_.size()));
  for (const std::string& name : search_results_) out.text(name);
  out.u64(search_next_);
}

void DosDisk::load(ByteReader& in) {
  for (Channel& ch : channels_) {
    if (!in.boolean()) continue;
    ch.mode = in.enumeration(FileMode::record);
    ch.record_length = in.i32_within(0, 32767);
    if (ch.mode == FileMode::record && ch.record_length < 1)
      throw BlobRefused("the saved machine's record file has no record length");
    ch.path = saved_path(in, *this, ch.mode != FileMode::input);
    // The disk owns the file from here, so a refusal further on closes it.
    ch.file = reopen(ch.path, ch.mode != FileMode::input);
    seek_saved(in, ch.file);
  }
  for (size_t h = 0; h < handles_.size(); ++h) {
    if (!in.boolean()) continue;
    handle_writable_[h] = in.boolean();
    handle_paths_[h] = saved_path(in, *this, handle_writable_[h]);
    handles_[h] = reopen(handle_paths_[h], handle_writable_[h]);
    seek_saved(in, handles_[h]);
  }
  const uint32_t results = in.u32();
  if (results > most_search_results) throw BlobRefused("the saved file search is too long");
  search_results_.clear();
  for (uint32_t i = 0; i < results; ++i) search_results_.push_back(in.text(12));
  search_next_ = size_t(in.u64());
  if (search_next_ > search_results_.size())
    throw BlobRefused("the saved file search is past its end");
}

void DosDisk::swap_open_files(DosDisk& other) {
  std::swap(channels_, other.channels_);
  std::swap(handles_, other.handles_);
  std::swap(handle_paths_, other.handle_paths_);
  std::swap(handle_writable_, other.handle_writable_);
  std::swap(search_results_, other.search_results_);
  std::swap(search_next_, other.search_next_);
}
