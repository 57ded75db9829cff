/*
 * Reads and writes whole files and turns failures into ToolError with the path in front. The
 * palette and font readers both go through read_memory_image, then check the size and copy the
 * words into a table of fixed size.
 */
#include <fstream>
#include <iterator>

#include "assets/memory_image.h"
#include "sources.h"

std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path.string() + ": cannot open");
  // Stream buffer iterators hand over the bytes as they are, without skipping white space.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open leaves the stream in a failed state through the write, so this test reports that
  // too.
  if (!out) throw ToolError(path.string() + ": cannot write");
}

std::vector<uint8_t> read_memory_image(const std::filesystem::path& path) {
  DecodedImage image = decode_memory_image(read_file_bytes(path));
  if (!image.error.empty()) throw ToolError(path.string() + ": " + image.error);
  return image.data;
}

Palette read_palette_file(const std::filesystem::path& path) {
  std::vector<uint8_t> data = read_memory_image(path);
  Palette palette;
  // 768 components of 2 bytes make 1536. Without this check a longer file would overrun the array
  // in std::copy.
  if (data.size() != palette.components.size() * 2)
    throw ToolError(path.string() + ": a palette holds 1536 bytes, this one " +
                    std::to_string(data.size()));
  std::vector<int16_t> words = bytes_to_words(data);
  std::copy(words.begin(), words.end(), palette.components.begin());
  return palette;
}

FontTable read_font_file(const std::filesystem::path& path) {
  std::vector<uint8_t> data = read_memory_image(path);
  FontTable font;
  // 128 codes by 5 columns by 7 rows are 4480 cells, so 8960 bytes.
  if (data.size() != font.cells.size() * 2)
    throw ToolError(path.string() + ": a font holds 8960 bytes, this one " +
                    std::to_string(data.size()));
  std::vector<int16_t> words = bytes_to_words(data);
  std::copy(words.begin(), words.end(), font.cells.begin());
  return font;
}
