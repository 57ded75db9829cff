/*
 * Takes a blocking flock on a hidden file in the constructor and releases it by closing the
 * descriptor in the destructor.
 */
#include "platform/file_name_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "platform/dos_disk.h"

FileNameLock::FileNameLock(DosDisk& disk, std::string_view dos_name) {
  std::string lock_name = "." + std::string(dos_name) + ".lock";
  // Every spelling of a name must share one lock: "GAME.SAV" and "game.sav" both give
  // ".game.sav.lock".
  for (char& c : lock_name) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::string path = (disk.current_directory() / lock_name).string();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    // A signal only interrupts the wait, so it starts again.
    if (errno == EINTR) continue;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

FileNameLock::~FileNameLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}
