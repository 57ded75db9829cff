#pragma once
// An exclusive lock on one file's name in the current directory, held while the object
// lives, so that two programs playing in one folder take turns reading and saving it. The
// lock is a hidden file of its own beside the file: a save replaces the file itself by a
// rename, which a lock on the file would not survive.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

class DosDisk;

class FileNameLock {
 public:
  // Opens the lock file, creating it when missing; takes nothing yet. A link in its place
  // ends the program with link_refused() (plain_file.h).
  FileNameLock(DosDisk& disk, std::string_view dos_name);
  ~FileNameLock();
  FileNameLock(const FileNameLock&) = delete;
  FileNameLock& operator=(const FileNameLock&) = delete;

  // Takes the lock unless another holder has it; true when it is held. Where no lock can be
  // had at all (a folder that may not be written) it goes on without one: true at once, and
  // the save that follows reports that folder's error.
  bool try_take();
  // try_take() again and again for up to `host_s` seconds of the host's own clock: the
  // holder is another process, which runs in host time even where the machine's is faster.
  bool try_take_for(double host_s);
  // Host seconds since this lock first found another holder (0 while it has found none).
  double refused_for_s() const;
  // When that was, in host steady-clock nanoseconds (-1 while never): a wait that opens the
  // lock afresh at each try carries it from one lock object to the next.
  int64_t first_refusal_ns() const;
  void carry_first_refusal(int64_t ns);
  // Waits as long as another holder keeps it.
  void take();

 private:
  int fd_ = -1;
  bool held_ = false;
  std::optional<std::chrono::steady_clock::time_point> first_refusal_;
};
