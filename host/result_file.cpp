#include "host/result_file.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A plain file short enough to hold a result; anything else is removed (a link itself, never
// what it points at).
std::optional<fs::path> readable_result(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (!fs::exists(status)) return std::nullopt;
  if (fs::is_regular_file(status) && fs::file_size(file, ec) <= max_result_file_bytes && !ec)
    return file;
  fs::remove(file, ec);
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> take_result_file(const fs::path& folder, const fs::path& own_results) {
  const fs::path left_in_folder = folder / RESULT_FILE_NAME;
  if (own_results.empty()) return readable_result(left_in_folder);
  const fs::path own = own_results / RESULT_FILE_NAME;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(own, ec))) {
    // This start's verdict; an older file in the folder is spent as well.
    fs::remove(left_in_folder, ec);
    return readable_result(own);
  }
  if (std::rename(left_in_folder.c_str(), own.c_str()) != 0) return std::nullopt;
  return readable_result(own);
}
