#pragma once
// An exclusive lock on one file's name in the current directory, held while the object
// lives, so that two programs playing in one folder take turns reading and saving it. The
// lock is a hidden file of its own beside the file: a save replaces the file itself by a
// rename, which a lock on the file would not survive.
#include <string_view>

class DosDisk;

class FileNameLock {
 public:
  // Waits until no other holder is left. Where no lock can be had (a folder that may not be
  // written), it goes on without one: the save that follows reports that folder's error.
  FileNameLock(DosDisk& disk, std::string_view dos_name);
  ~FileNameLock();
  FileNameLock(const FileNameLock&) = delete;
  FileNameLock& operator=(const FileNameLock&) = delete;

 private:
  int fd_ = -1;
};
