/*
 * Ties a temporary folder's life to an object, with an empty path meaning none was made.
 */
#include "host/scratch_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

ScratchFolder::ScratchFolder(const std::filesystem::path& parent, std::string_view prefix) {
  if (parent.empty()) return;
  std::string name = (parent / std::string(prefix)).string() + "XXXXXX";
  // mkdtemp fills in the X's within name itself.
  if (::mkdtemp(name.data())) path_ = name;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;  // removes links, never what they point at
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
