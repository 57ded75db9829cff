/*
 * Replaces the first bytes of a file while keeping the rest, so that an interrupted save leaves
 * either the old file or the new one under its name. The head and the old file's tail go into a
 * hidden scratch file beside the target, which is flushed, closed and renamed over it. Where the
 * folder refuses the scratch file or the rename, an existing file is overwritten in place instead.
 * Host calls go through HostFiles, and SaveFaults can make a write fail or run a hook just before
 * the rename. read_file_for_copy reads a file with its mode, up to a size limit.
 */
#include "dos/safe_save.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <string>

#include "dos/dos_disk.h"
#include "seam/errors.h"
#include "host/host_files.h"
#include "host/plain_file.h"

namespace {

// Owns one descriptor and closes it through the same HostFiles that opened it, on every way out of
// a function. It makes no call when built from a failed open, so errno can still be read on the
// next line.
class Descriptor {
 public:
  Descriptor(HostFiles& files, int fd) : files_(files), fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now and reports a failed close, where delayed write errors show up.
  bool close_checked() {
    int fd = fd_;
    // Given up before the close, so the destructor cannot close the same number again even when
    // this close fails.
    fd_ = -1;
    return fd < 0 || files_.close(fd) == 0;
  }
  void reset() {
    if (fd_ >= 0) files_.close(fd_);
    fd_ = -1;
  }

 private:
  HostFiles& files_;
  int fd_;
};

[[noreturn]] void fail_with_errno(int error_number) {
  raise_error(DosDisk::message_for_errno(error_number));
}

bool write_all(HostFiles& files, int fd, std::span<const uint8_t> bytes, off_t offset,
               const SaveFaults* faults) {
  if (faults && faults->write_errno != 0) {
    errno = faults->write_errno;
    return false;
  }
  while (!bytes.empty()) {
    ssize_t n = files.pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, so it is reported as a full disk rather than
      // tried forever.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    // A short write is carried on from where it stopped: 3000 of 4096 bytes taken leaves 1096 to
    // write at offset + 3000.
    bytes = bytes.subspan(size_t(n));
    offset += n;
  }
  return true;
}

// Everything of the old file after the head, copied behind the head in the new one.
bool copy_tail(HostFiles& files, int from, int to, off_t offset, const SaveFaults* faults) {
  std::array<uint8_t, 4096> buffer;
  for (;;) {
    ssize_t n = files.pread(from, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // Also the first result when the old file is no longer than the head, which leaves the new
    // file with the head alone. With a head of 100 bytes and an old file of 1000, bytes 100 to 999
    // are copied to the same offsets.
    if (n == 0) return true;
    if (!write_all(files, to, std::span<const uint8_t>(buffer.data(), size_t(n)), offset, faults))
      return false;
    offset += n;
  }
}

void write_in_place(HostFiles& files, int fd, std::span<const uint8_t> head) {
  // Nothing is truncated, so what lies behind the head in the old file stays as it is.
  if (!write_all(files, fd, head, 0, nullptr) || files.fsync(fd) != 0) fail_with_errno(errno);
}

// The folder refuses a new file of ours beside the old one, or its rename over the old one.
bool refused_by_folder(int error_number) {
  // EEXIST belongs here because a leftover scratch file that could not be removed makes the O_EXCL
  // open fail with it.
  return error_number == EACCES || error_number == EPERM || error_number == EEXIST;
}

}  // namespace

std::string save_scratch_name(std::string_view file_name) {
  return "." + std::string(file_name) + ".new";
}

void save_file_head(DosDisk& disk, std::string_view name, std::span<const uint8_t> head,
                    const SaveFaults* faults) {
  PosixHostFiles files;
  save_file_head(disk, name, head, files, faults);
}

void save_file_head(DosDisk& disk, std::string_view name, std::span<const uint8_t> head,
                    HostFiles& files, const SaveFaults* faults, mode_t mode_limit) {
  const std::filesystem::path target = disk.path_for_create(name);
  const std::string leaf = target.filename().string();
  Descriptor folder(files, files.open_folder(target.parent_path().string()));
  if (!folder) fail_with_errno(errno);

  // The old file must be writable as it stands: a protected file is not replaced behind
  // its back just because its folder allows it.
  Descriptor old(files, files.open_at(folder.get(), leaf, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (!old && errno == ELOOP) raise_error(link_refused(leaf));
  if (!old && errno != ENOENT) fail_with_errno(errno);
  mode_t mode = 0666;
  if (old && files.file_mode(old.get(), mode) != 0) fail_with_errno(errno);
  // The limit narrows both the old file's mode and the 0666 a new file starts from.
  mode &= mode_limit;

  const std::string scratch = save_scratch_name(leaf);
  files.unlink_at(folder.get(), scratch);  // left over from an interrupted save
  // Made no wider than the old file, and only ever new: O_EXCL follows no link.
  Descriptor fresh(files,
                   files.open_at(folder.get(), scratch,
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fresh) {
    // Kept at once, since later calls may change errno.
    int error_number = errno;
    if (old && refused_by_folder(error_number)) {
      write_in_place(files, old.get(), head);
      return;
    }
    fail_with_errno(error_number);
  }

  // The order matters: fsync comes last so that it covers the head, the tail and the mode. The
  // fchmod is needed because the umask trims the mode given to open: 0666 under a umask of 022
  // creates 0644. A file with no predecessor keeps the trimmed mode.
  bool written = write_all(files, fresh.get(), head, 0, faults) &&
                 (!old || copy_tail(files, old.get(), fresh.get(), off_t(head.size()), faults)) &&
                 (!old || files.fchmod(fresh.get(), mode) == 0) && files.fsync(fresh.get()) == 0;
  int error_number = errno;
  // The close comes first in the condition so that it also happens after a failed write, whose own
  // error is then the one kept.
  if (!fresh.close_checked() && written) {
    written = false;
    error_number = errno;
  }
  if (written && faults && faults->before_rename) faults->before_rename();
  if (written && files.rename_at(folder.get(), scratch, leaf) != 0) {
    error_number = errno;
    // The scratch file goes first; the old file is still whole and open, so it can take the head
    // in place.
    files.unlink_at(folder.get(), scratch);
    if (old && refused_by_folder(error_number)) {
      write_in_place(files, old.get(), head);
      return;
    }
    fail_with_errno(error_number);
  }
  if (!written) {
    files.unlink_at(folder.get(), scratch);
    fail_with_errno(error_number);
  }
  // A rename is only durable once the folder itself is flushed.
  files.sync_folder(folder.get());
}

std::optional<FileForCopy> read_file_for_copy(DosDisk& disk, std::string_view name,
                                              HostFiles& files, size_t max_bytes) {
  const std::filesystem::path path = disk.path_for_create(name);
  const std::string leaf = path.filename().string();
  Descriptor folder(files, files.open_folder(path.parent_path().string()));
  if (!folder) fail_with_errno(errno);
  Descriptor file(files, files.open_at(folder.get(), leaf, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  // A missing file gives nothing, while an empty one gives a copy with no bytes.
  if (!file && errno == ENOENT) return std::nullopt;
  if (!file && errno == ELOOP) raise_error(link_refused(leaf));
  FileForCopy copy;
  if (!file || files.file_mode(file.get(), copy.mode) != 0) fail_with_errno(errno);
  std::array<uint8_t, 4096> buffer;
  while (copy.bytes.size() < max_bytes) {
    // The last read is cut to what the limit leaves: with 5000 allowed, the reads ask for 4096 and
    // then 904. A longer file is cut off there without an error.
    const size_t want = std::min(buffer.size(), max_bytes - copy.bytes.size());
    ssize_t n = files.pread(file.get(), buffer.data(), want, off_t(copy.bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise_error("Device I/O error");
    if (n == 0) break;
    copy.bytes.insert(copy.bytes.end(), buffer.begin(), buffer.begin() + n);
  }
  return copy;
}
