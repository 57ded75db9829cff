/*
 * Turns a folder's machine files into a sorted list of upper-case names with CRC-32 sums, and
 * words the differences between two such lists. Names are put in upper case before they are
 * filtered or stored, so the comparison can match them exactly whatever case the folder used.
 */
#include "recording/game_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "recording/recording_coder.h"

namespace fs = std::filesystem;

namespace {

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// Only the last dot counts, so "A.IMG.BAK" is judged by ".BAK" and refused. The name must already
// be in upper case.
bool machine_reads(const std::string& upper_name) {
  const size_t dot = upper_name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = upper_name.substr(dot);
  return extension == ".IMG" || extension == ".PAL" || extension == ".FNT";
}

// Read whole: stb's CRC-32 takes no running total, and the machine's files are small.
uint32_t file_crc32(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return build_coder().crc32(bytes);
}

}  // namespace

std::vector<FileSum> game_file_sums(const fs::path& folder) {
  std::vector<FileSum> sums;
  std::error_code ec;
  // With `ec` passed, a folder that cannot be opened yields no entries instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = upper(entry.path().filename().string());
    // is_regular_file follows links, so a link to a plain file is only caught by the is_symlink
    // test.
    if (!machine_reads(name) || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    sums.push_back({name, file_crc32(entry.path())});
  }
  std::sort(sums.begin(), sums.end(),
            [](const FileSum& a, const FileSum& b) { return a.name < b.name; });
  return sums;
}

std::string game_files_difference(const std::vector<FileSum>& recorded,
                                  const std::vector<FileSum>& here) {
  std::string difference;
  auto add = [&](const std::string& what) {
    difference += (difference.empty() ? "" : ", ") + what;
  };
  for (const FileSum& file : recorded) {
    auto found = std::find_if(here.begin(), here.end(),
                              [&](const FileSum& h) { return h.name == file.name; });
    if (found == here.end())
      add(file.name + " is missing");
    else if (found->crc32 != file.crc32)
      add(file.name + " is not the one recorded with");
  }
  // The first pass cannot see files that are only here, hence this second one. Recorded A.IMG
  // against C.FNT here gives "A.IMG is missing, C.FNT was not there when it was recorded".
  for (const FileSum& file : here) {
    if (std::none_of(recorded.begin(), recorded.end(),
                     [&](const FileSum& r) { return r.name == file.name; }))
      add(file.name + " was not there when it was recorded");
  }
  return difference;
}
