/*
 * Keeps a folder of files in memory and logs each write, name change and sync in order, so that a
 * test can ask what a power cut at any point of the log might leave. An inode is an index into
 * contents_, whose entries are never removed, so an open descriptor still works after its file is
 * renamed or unlinked. Calls act on the live contents and names at once; after_power_cut replays
 * the log separately, from the synced copies. A call that fails sets errno, returns -1 and logs
 * nothing.
 */
#include "tests/support/recording_host_files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr off_t sector_bytes = 512;

void put(std::string& file, off_t offset, const std::string& bytes) {
  // A gap is filled with zeros: two bytes put at offset 5 of a three-byte file make it seven long,
  // with bytes 3 and 4 zero.
  if (file.size() < size_t(offset) + bytes.size()) file.resize(size_t(offset) + bytes.size(), '\0');
  std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
}

// The part of one write that falls within one sector, which a power cut keeps or loses as a whole.
struct Sector {
  int inode;
  off_t offset;
  std::string bytes;
};

}  // namespace

// The file counts as already on the disk, with nothing logged. Add files before open_at creates
// any: that grows contents_ alone, and the same index must mean the same file in synced_contents_.
void RecordingHostFiles::add_file(const std::string& name, const std::string& bytes) {
  const int inode = int(contents_.size());
  contents_.push_back(bytes);
  synced_contents_.push_back(bytes);
  names_[name] = inode;
  synced_names_[name] = inode;
}

int RecordingHostFiles::open_folder(const std::string&) { return folder_fd; }

int RecordingHostFiles::inode_of(int fd) const {
  auto it = descriptors_.find(fd);
  return it == descriptors_.end() ? -1 : it->second;
}

int RecordingHostFiles::open_at(int folder, const std::string& name, int flags, mode_t) {
  if (folder != folder_fd) return errno = EBADF, -1;
  if (flags & O_TRUNC) return errno = EINVAL, -1;  // what a cut truncation leaves is not modelled
  auto it = names_.find(name);
  if (it != names_.end() && (flags & O_CREAT) && (flags & O_EXCL)) {
    errno = EEXIST;
    return -1;
  }
  int inode;
  // Opening an existing file changes nothing on the disk, so only a creation is logged, as a
  // set_name with no old name.
  if (it != names_.end()) {
    inode = it->second;
  } else {
    if (!(flags & O_CREAT)) {
      errno = ENOENT;
      return -1;
    }
    inode = int(contents_.size());
    contents_.emplace_back();
    names_[name] = inode;
    log_.push_back({Operation::set_name, inode, name});
  }
  descriptors_[next_fd_] = inode;
  return next_fd_++;
}

int RecordingHostFiles::close(int fd) {
  if (fd == folder_fd) return 0;
  if (descriptors_.erase(fd) == 0) {
    errno = EBADF;
    return -1;
  }
  return 0;
}

ssize_t RecordingHostFiles::pread(int fd, void* bytes, size_t count, off_t offset) {
  const int inode = inode_of(fd);
  if (inode < 0) return errno = EBADF, -1;
  const std::string& file = contents_[size_t(inode)];
  // Reading at or past the end gives 0, and a read that crosses the end is cut short.
  if (size_t(offset) >= file.size()) return 0;
  const size_t n = std::min(count, file.size() - size_t(offset));
  std::memcpy(bytes, file.data() + offset, n);
  return ssize_t(n);
}

ssize_t RecordingHostFiles::pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  const int inode = inode_of(fd);
  if (inode < 0) return errno = EBADF, -1;
  std::string data(static_cast<const char*>(bytes), count);
  put(contents_[size_t(inode)], offset, data);
  // The log keeps its own copy of the data, as later writes may change the live contents.
  log_.push_back({Operation::write_bytes, inode, "", "", offset, data});
  return ssize_t(count);
}

int RecordingHostFiles::file_mode(int fd, mode_t& mode) {
  if (inode_of(fd) < 0) return errno = EBADF, -1;
  // The mode is fixed: fchmod accepts a change but does not keep it.
  mode = 0644;
  return 0;
}

int RecordingHostFiles::fchmod(int fd, mode_t) {
  return inode_of(fd) < 0 ? (errno = EBADF, -1) : 0;
}

int RecordingHostFiles::fsync(int fd) {
  const int inode = inode_of(fd);
  if (inode < 0) return errno = EBADF, -1;
  // Only noted here; what a sync makes durable is worked out in after_power_cut.
  log_.push_back({Operation::sync_file, inode});
  return 0;
}

int RecordingHostFiles::rename_at(int folder, const std::string& from, const std::string& to) {
  if (folder != folder_fd) return errno = EBADF, -1;
  auto it = names_.find(from);
  if (it == names_.end()) return errno = ENOENT, -1;
  const int inode = it->second;
  names_.erase(it);
  names_[to] = inode;
  // One step of the journal: the new name and the old one's removal land together.
  log_.push_back({Operation::set_name, inode, to, from});
  return 0;
}

int RecordingHostFiles::unlink_at(int folder, const std::string& name) {
  if (folder != folder_fd) return errno = EBADF, -1;
  if (names_.erase(name) == 0) return errno = ENOENT, -1;
  log_.push_back({Operation::remove_name, -1, name});
  return 0;
}

int RecordingHostFiles::sync_folder(int folder) {
  if (folder != folder_fd) return errno = EBADF, -1;
  log_.push_back({Operation::sync_names});
  return 0;
}

std::string RecordingHostFiles::operation_text(size_t index) const {
  const Operation& op = log_.at(index);
  switch (op.kind) {
    case Operation::write_bytes:
      return "write " + std::to_string(op.bytes.size()) + " bytes at " + std::to_string(op.offset) +
             " of inode " + std::to_string(op.inode);
    case Operation::sync_file:
      return "fsync inode " + std::to_string(op.inode);
    case Operation::set_name:
      // An empty old name is what tells a creation from a rename.
      return op.from.empty() ? "create " + op.name : "rename " + op.from + " to " + op.name;
    case Operation::remove_name:
      return "unlink " + op.name;
    case Operation::sync_names:
      return "fsync the folder";
  }
  return "";
}

// Lists the states the named file could be in if power failed after the first `done` operations,
// with nullopt where the name would not exist. Unsynced sectors may survive in any combination,
// but unsynced name changes only in order, as a journal would keep them.
std::vector<std::optional<std::string>> RecordingHostFiles::after_power_cut(
    size_t done, const std::string& name) const {
  // What is surely on the disk, and what may or may not be.
  std::vector<std::string> disk = synced_contents_;
  // Files created since the start have nothing on the disk until they are synced.
  disk.resize(contents_.size());
  std::map<std::string, int> names = synced_names_;
  std::vector<Sector> unsynced;  // in the order written
  std::vector<const Operation*> unsynced_names;
  auto apply_name = [](std::map<std::string, int>& to, const Operation& op) {
    if (op.kind == Operation::remove_name) {
      to.erase(op.name);
      return;
    }
    if (!op.from.empty()) to.erase(op.from);
    to[op.name] = op.inode;
  };
  for (size_t i = 0; i < done && i < log_.size(); ++i) {
    const Operation& op = log_[i];
    switch (op.kind) {
      case Operation::write_bytes:
        // Cuts the write at sector boundaries: 600 bytes at offset 500 become the pieces 500 to
        // 512, 512 to 1024 and 1024 to 1100.
        for (off_t at = op.offset; at < op.offset + off_t(op.bytes.size());) {
          const off_t end =
              std::min(op.offset + off_t(op.bytes.size()), (at / sector_bytes + 1) * sector_bytes);
          unsynced.push_back(
              {op.inode, at, op.bytes.substr(size_t(at - op.offset), size_t(end - at))});
          at = end;
        }
        break;
      case Operation::sync_file: {
        auto mine = [&](const Sector& s) { return s.inode == op.inode; };
        // Settles this inode's sectors in the order written, so that the later of two overlapping
        // writes wins. Its name is not settled: a new file can be synced and still be missing
        // until the folder is synced too.
        for (const Sector& s : unsynced)
          if (mine(s)) put(disk[size_t(s.inode)], s.offset, s.bytes);
        unsynced.erase(std::remove_if(unsynced.begin(), unsynced.end(), mine), unsynced.end());
        break;
      }
      case Operation::set_name:
      case Operation::remove_name:
        unsynced_names.push_back(&op);
        break;
      case Operation::sync_names:
        for (const Operation* n : unsynced_names) apply_name(names, *n);
        unsynced_names.clear();
        break;
    }
  }

  std::vector<std::optional<std::string>> states;
  const size_t sector_choices = size_t(1) << unsynced.size();
  // Each pass keeps the first kept_names changes, from none to all of them. With "create a" and
  // "rename a to b" pending, b is absent after none or one and present after both.
  for (size_t kept_names = 0; kept_names <= unsynced_names.size(); ++kept_names) {
    std::map<std::string, int> folder = names;
    for (size_t n = 0; n < kept_names; ++n) apply_name(folder, *unsynced_names[n]);
    auto it = folder.find(name);
    if (it == folder.end()) {
      states.emplace_back(std::nullopt);
      continue;
    }
    for (size_t kept = 0; kept < sector_choices; ++kept) {
      std::string file = disk[size_t(it->second)];
      // Each bit of `kept` stands for one unsynced sector: with three of them it runs from 0 to 7,
      // and 5 keeps the first and third. Sectors of other inodes are passed over, and the repeated
      // contents this gives are listed once.
      for (size_t s = 0; s < unsynced.size(); ++s)
        if ((kept >> s & 1) && unsynced[s].inode == it->second)
          put(file, unsynced[s].offset, unsynced[s].bytes);
      if (std::find(states.begin(), states.end(), std::optional<std::string>(file)) == states.end())
        states.emplace_back(file);
    }
  }
  return states;
}
