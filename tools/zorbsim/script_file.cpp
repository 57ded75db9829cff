/*
 * Reads a script into memory through a descriptor that closes itself on every way out, including
 * the throws. The file is opened first, then checked for its kind, then read in chunks; each
 * failure becomes a ScriptFileError naming the path.
 */
#include "zorbsim/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "keyscript/script_limits.h"

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  // Not copyable, since two owners would close the same descriptor twice.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string read_script_file(const std::string& path) {
  auto refuse = [&](const std::string& why) {
    return ScriptFileError{"cannot read the script " + path + ": " + why};
  };
  // Opening without waiting: a FIFO would otherwise block here until someone writes to it.
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) throw refuse(std::strerror(errno));
  struct stat status {};
  // Asks about the open descriptor, not the path, so the file checked is the file read.
  if (fstat(file.get(), &status) != 0) throw refuse(std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    throw refuse("not a regular file (a script is read from a file, never a pipe or device)");

  std::string text;
  std::array<char, 65536> chunk;
  // Goes on at exactly max_script_bytes and stops only beyond it, so the caller can tell a script
  // that just fits from one too long.
  while (text.size() <= max_script_bytes) {
    const ssize_t n = read(file.get(), chunk.data(), chunk.size());
    // A signal came before any byte was read, so nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw refuse(std::strerror(errno));
    if (n == 0) break;
    text.append(chunk.data(), size_t(n));
  }
  return text;
}
