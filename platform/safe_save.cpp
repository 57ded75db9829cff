#include "platform/safe_save.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "platform/dos_disk.h"
#include "platform/errors.h"
#include "platform/host_files.h"

namespace {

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
      if (n == 0) errno = ENOSPC;
      return false;
    }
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
    if (n == 0) return true;
    if (!write_all(files, to, std::span<const uint8_t>(buffer.data(), size_t(n)), offset, faults))
      return false;
    offset += n;
  }
}

void write_in_place(HostFiles& files, int fd, std::span<const uint8_t> head) {
  if (!write_all(files, fd, head, 0, nullptr) || files.fsync(fd) != 0) fail_with_errno(errno);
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
                    HostFiles& files, const SaveFaults* faults) {
  namespace fs = std::filesystem;
  fs::path target = disk.path_for_create(name);
  std::error_code ec;
  // Writing in place goes through a link to its file; so does the replacement.
  if (fs::is_symlink(target, ec)) {
    fs::path real = fs::canonical(target, ec);
    if (!ec) target = real;
  }

  // The old file must be writable as it stands: a protected file is not replaced behind
  // its back just because its folder allows it.
  Descriptor old(files, files.open(target, O_RDWR | O_CLOEXEC));
  if (!old && errno != ENOENT) fail_with_errno(errno);
  mode_t mode = 0666;
  if (old && files.file_mode(old.get(), mode) != 0) fail_with_errno(errno);

  fs::path scratch = target.parent_path() / save_scratch_name(target.filename().string());
  files.unlink(scratch);  // left over from an interrupted save
  Descriptor fresh(files,
                   files.open(scratch, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fresh) {
    int error_number = errno;
    if (old && (error_number == EACCES || error_number == EPERM)) {
      write_in_place(files, old.get(), head);
      return;
    }
    fail_with_errno(error_number);
  }

  bool written = write_all(files, fresh.get(), head, 0, faults) &&
                 (!old || copy_tail(files, old.get(), fresh.get(), off_t(head.size()), faults)) &&
                 (!old || files.fchmod(fresh.get(), mode) == 0) && files.fsync(fresh.get()) == 0;
  int error_number = errno;
  if (!fresh.close_checked() && written) {
    written = false;
    error_number = errno;
  }
  if (written && faults && faults->before_rename) faults->before_rename();
  if (written && files.rename(scratch, target) != 0) {
    written = false;
    error_number = errno;
  }
  if (!written) {
    files.unlink(scratch);
    fail_with_errno(error_number);
  }
  // A rename is only durable once the folder itself is flushed.
  files.sync_folder(target.parent_path());
}
