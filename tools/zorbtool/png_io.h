#pragma once
// Indexed PNG pictures in the game's palette, written and read back as palette indices.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "assets/assets.h"

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // palette indices, row by row
  uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// A 6-bit DAC component as the 8-bit level a picture shows.
inline uint8_t dac_to_8bit(int component) { return uint8_t((component * 255 + 31) / 63); }

// With colour_0_clear, index 0 is transparent (an icon's background).
void write_indexed_png(const std::filesystem::path& path, const IndexedPicture& picture,
                       const Palette& palette, bool colour_0_clear = false);

// Reads any PNG and gives every pixel its palette index: an indexed picture whose colour
// at an index is the palette's keeps that index; any other pixel takes the index of its
// exact colour. A pixel of no palette colour (or not opaque) is refused, naming (x, y).
IndexedPicture read_png_as_indices(const std::filesystem::path& path, const Palette& palette);
