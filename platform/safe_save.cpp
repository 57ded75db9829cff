#include "platform/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "platform/dos_disk.h"
#include "platform/errors.h"

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now and reports a failed close, where delayed write errors show up.
  bool close_checked() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

[[noreturn]] void fail_with_errno(int error_number) {
  raise_error(DosDisk::message_for_errno(error_number));
}

bool write_all(int fd, std::span<const uint8_t> bytes, off_t offset, const SaveFaults* faults) {
  if (faults && faults->write_errno != 0) {
    errno = faults->write_errno;
    return false;
  }
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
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
bool copy_tail(int from, int to, off_t offset, const SaveFaults* faults) {
  std::array<uint8_t, 4096> buffer;
  for (;;) {
    ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(to, std::span<const uint8_t>(buffer.data(), size_t(n)), offset, faults))
      return false;
    offset += n;
  }
}

// A rename is only durable once the folder itself is flushed.
void sync_folder(const std::filesystem::path& folder) {
  Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
}

void write_in_place(int fd, std::span<const uint8_t> head) {
  if (!write_all(fd, head, 0, nullptr) || ::fsync(fd) != 0) fail_with_errno(errno);
}

}  // namespace

std::string save_scratch_name(std::string_view file_name) {
  return "." + std::string(file_name) + ".new";
}

void save_file_head(DosDisk& disk, std::string_view name, std::span<const uint8_t> head,
                    const SaveFaults* faults) {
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
  Descriptor old(::open(target.c_str(), O_RDWR | O_CLOEXEC));
  if (!old && errno != ENOENT) fail_with_errno(errno);
  mode_t mode = 0666;
  if (old) {
    struct stat st {};
    if (::fstat(old.get(), &st) != 0) fail_with_errno(errno);
    mode = st.st_mode & 07777;
  }

  fs::path scratch = target.parent_path() / save_scratch_name(target.filename().string());
  ::unlink(scratch.c_str());  // left over from an interrupted save
  Descriptor fresh(::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fresh) {
    int error_number = errno;
    if (old && (error_number == EACCES || error_number == EPERM)) {
      write_in_place(old.get(), head);
      return;
    }
    fail_with_errno(error_number);
  }

  bool written = write_all(fresh.get(), head, 0, faults) &&
                 (!old || copy_tail(old.get(), fresh.get(), off_t(head.size()), faults)) &&
                 (!old || ::fchmod(fresh.get(), mode) == 0) && ::fsync(fresh.get()) == 0;
  int error_number = errno;
  if (!fresh.close_checked() && written) {
    written = false;
    error_number = errno;
  }
  if (written && faults && faults->before_rename) faults->before_rename();
  if (written && ::rename(scratch.c_str(), target.c_str()) != 0) {
    written = false;
    error_number = errno;
  }
  if (!written) {
    ::unlink(scratch.c_str());
    fail_with_errno(error_number);
  }
  sync_folder(target.parent_path());
}
