#pragma once
// A folder of this run alone: made new (mode 0700, so no other user can put anything in
// it), and removed with everything in it when the object goes.
#include <filesystem>
#include <string_view>

class ScratchFolder {
 public:
  // Makes `prefix` and six random characters in `parent`; path() is empty when it cannot.
  ScratchFolder(const std::filesystem::path& parent, std::string_view prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
