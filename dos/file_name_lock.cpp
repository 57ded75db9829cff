/*
 * Makes programs that use the same DOS file name take turns, through a flock on a hidden file in
 * the current directory. The constructor only opens that file; try_take, try_take_for or take then
 * claims the lock, and the destructor's close gives it up. A descriptor of -1 means going on
 * without a lock, which try_take reports as success. The time of the first refusal is kept so that
 * a wait can be measured.
 */
#include "dos/file_name_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <thread>

#include "dos/dos_disk.h"
#include "host/plain_file.h"

FileNameLock::FileNameLock(DosDisk& disk, std::string_view dos_name) {
  std::string lock_name = "." + std::string(dos_name) + ".lock";
  // Lower case gives one lock to names that differ only in case: "SAVE.DAT" and "save.dat" both
  // become ".save.dat.lock".
  for (char& c : lock_name) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Read-only is enough for a lock, and lets in every player of a shared folder whoever
  // made the file.
  fd_ = open_plain_file(disk.current_directory(), lock_name, O_RDONLY | O_CREAT, 0666);
}

FileNameLock::~FileNameLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

bool FileNameLock::try_take() {
  if (fd_ < 0 || held_) return true;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      // Only the first refusal sets the time, so further tries do not restart the wait that
      // refused_for_s() measures.
      if (!first_refusal_) first_refusal_ = std::chrono::steady_clock::now();
      return false;
    }
    ::close(fd_);  // a lock the host cannot give: as if there were no lock file
    fd_ = -1;
    return true;
  }
  held_ = true;
  return true;
}

bool FileNameLock::try_take_for(double host_s) {
  // The deadline is looked at after a failed try, so even zero seconds makes one attempt.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(host_s);
  while (!try_take()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

double FileNameLock::refused_for_s() const {
  if (!first_refusal_) return 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - *first_refusal_).count();
}

int64_t FileNameLock::first_refusal_ns() const {
  if (!first_refusal_) return -1;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(first_refusal_->time_since_epoch())
      .count();
}

void FileNameLock::carry_first_refusal(int64_t ns) {
  if (ns < 0) return;
  first_refusal_ = std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::nanoseconds(ns)));
}

void FileNameLock::take() {
  if (fd_ < 0 || held_) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  held_ = true;
}
