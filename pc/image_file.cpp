// Memory-image files: a 7-byte header (signature, segment, offset, length) and the bytes
// of an array, copied straight into the destination.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>

#include "pc/pc.h"

namespace {

constexpr size_t image_header_bytes = 7;

std::string upper_case(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

struct FileCloser {
  std::FILE* file;
  ~FileCloser() { std::fclose(file); }
};

}  // namespace

void Pc::load_image_file(std::string_view name, std::span<int16_t> dest) {
  std::optional<std::filesystem::path> path = disk_.find(name);
  if (!path) {
    disk_.path_for_create(name);  // a folder that is not there is "Path not found"
    raise_error("File not found");
  }
  // Only a plain file is a support file: a folder would read as empty, a pipe would block
  // the open and a device would never end.
  std::error_code kind_error;
  if (!std::filesystem::is_regular_file(*path, kind_error)) raise_error("Path/File access error");
  std::FILE* file = std::fopen(path->c_str(), "rb");
  if (!file) raise_error(DosDisk::message_for_errno(errno));
  FileCloser closer{file};

  std::array<uint8_t, image_header_bytes> header{};
  if (std::fread(header.data(), 1, header.size(), file) != header.size())
    raise_error("File too short: " + upper_case(name));
  // The signature, segment and offset are a saver's business; only the length counts.
  size_t length = size_t(header[5] | (header[6] << 8));
  // A length that would run past the array is refused before anything is written.
  if (length > dest.size() * 2) raise_error("Bad file length: " + upper_case(name));
  // A file cut short is refused before anything is written, too.
  std::error_code error;
  uintmax_t file_bytes = std::filesystem::file_size(*path, error);
  if (error || file_bytes < image_header_bytes + length)
    raise_error("File too short: " + upper_case(name));

  std::array<uint8_t, 1024> block{};
  size_t done = 0;
  while (done < length) {
    size_t want = std::min(block.size(), length - done);
    size_t got = std::fread(block.data(), 1, want, file);
    for (size_t i = 0; i < got; ++i) {
      size_t at = done + i;
      auto word = uint16_t(dest[at / 2]);
      word = at % 2 == 0 ? uint16_t((word & 0xFF00) | block[i])
                         : uint16_t((word & 0x00FF) | (block[i] << 8));
      dest[at / 2] = int16_t(word);
    }
    done += got;
    if (got < want) raise_error("File too short: " + upper_case(name));
  }
}
