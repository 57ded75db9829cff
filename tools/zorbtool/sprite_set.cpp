// An image set's bytes: 45 sprite records, each two header words (width x 8, height),
// the pixels row by row and padding up to sprite_words words.
#include "assets/loaders.h"
#include "sources.h"

namespace {

// Low byte first, as decode_sprite_set reads it: a width of 20 is stored as 160, bytes A0 00.
void put_word(std::vector<uint8_t>& bytes, int value) {
  bytes.push_back(uint8_t(value & 0xFF));
  bytes.push_back(uint8_t((value >> 8) & 0xFF));
}

}  // namespace

// Expects each sprite to hold width * height pixels. The records come out equally long, which is
// what lets decoding find sprite k by multiplication.
std::vector<uint8_t> encode_sprite_set(const SpriteSet& set) {
  SpriteGeometry geometry = sprite_geometry(int16_t(set.width * 8), int16_t(set.height));
  // Widened to 64 bits so that the product for 45 sprites cannot overflow before it is compared.
  if (int64_t(geometry.words) * SpriteSet::sprite_count > sheet_capacity_words)
    throw ToolError("45 sprites of " + std::to_string(set.width) + " x " +
                    std::to_string(set.height) + " do not fit in a sheet of " +
                    std::to_string(sheet_capacity_words) + " words");
  std::vector<uint8_t> bytes;
  for (const auto& pixels : set.sprites) {
    size_t start = bytes.size();
    put_word(bytes, set.width * 8);
    put_word(bytes, set.height);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    // Counts from the start of this record, header included: a 20 x 14 sprite uses 4 + 280 bytes,
    // and zeros fill the rest.
    bytes.resize(start + size_t(geometry.words) * 2, 0);
  }
  return bytes;
}

SpriteSet decode_sprite_set(const std::vector<uint8_t>& data, const std::string& what) {
  if (data.size() < 4) throw ToolError(what + ": too short for a sprite header");
  // Does no bounds check of its own; the size tests before and after it keep at + 1 inside the
  // data.
  auto word = [&](size_t at) { return int16_t(data[at] | (data[at + 1] << 8)); };
  SpriteGeometry geometry = sprite_geometry(word(0), word(2));
  // Must come before the sizes are turned into unsigned counts, where a negative one would become
  // huge.
  if (geometry.width <= 0 || geometry.height <= 0)
    throw ToolError(what + ": sprite 0 has no size (" + std::to_string(word(0)) + ", " +
                    std::to_string(word(2)) + ")");
  size_t record_bytes = size_t(geometry.words) * 2;
  // Bytes beyond the 45th record are accepted and ignored.
  if (data.size() < record_bytes * SpriteSet::sprite_count)
    throw ToolError(what + ": holds " + std::to_string(data.size() / record_bytes) +
                    " whole sprites of " + std::to_string(geometry.width) + " x " +
                    std::to_string(geometry.height) + ", not 45");
  SpriteSet set;
  set.width = geometry.width;
  set.height = geometry.height;
  size_t pixels = size_t(set.width) * set.height;
  for (int k = 0; k < SpriteSet::sprite_count; ++k) {
    size_t start = record_bytes * k;
    // The stride comes from sprite 0, so a record of another size would put the ones after it out
    // of step.
    if (word(start) != set.width * 8 || word(start + 2) != set.height)
      throw ToolError(what + ": sprite " + std::to_string(k) + " is not the size of sprite 0");
    // Skips the 4 header bytes and stops after the pixels, leaving the padding out.
    set.sprites.emplace_back(data.begin() + long(start + 4),
                             data.begin() + long(start + 4 + pixels));
  }
  return set;
}
