#pragma once
// The support files in memory: the palette, the proportional font, the sprite sheet and
// the geometry derived from its first sprite. Loaded once at start-up.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "seam/errors.h"

class Pc;

constexpr int palette_entries = 256;
constexpr int image_set_file_bytes = 12877;
constexpr int sheet_capacity_words = (image_set_file_bytes - 7) / 2;  // 6,435

// 256 entries of red, green, blue (0-63), six bytes an entry as in default.pal.
struct Palette {
  std::array<int16_t, palette_entries * 3> components{};
  int16_t& red(int i) { return components[size_t(i * 3)]; }
  int16_t& green(int i) { return components[size_t(i * 3 + 1)]; }
  int16_t& blue(int i) { return components[size_t(i * 3 + 2)]; }
};

// Cell (code, column, row) is word code + 128 * column + 640 * row; exactly 1 is lit.
struct FontTable {
  std::array<int16_t, 4480> cells{};
  bool lit(int code, int column, int row) const {
    return cells[size_t(code + 128 * column + 640 * row)] == 1;
  }
};

struct SpriteSheet {
  std::array<int16_t, sheet_capacity_words> words{};
};

struct Assets {
  Palette palette;
  std::optional<Palette> saved_palette;  // exists after the first fade-out
  FontTable font;
  SpriteSheet sheet;
  int16_t sprite_width = 0;
  int16_t sprite_height = 0;
  int16_t sprite_words = 0;

  // The sprite record starting at word offset `word_offset` (k * sprite_words for sprite k).
  // An offset outside the sheet is a subscript error, never a read beside it.
  std::span<const int16_t> sprite_at(int word_offset) const {
    if (word_offset < 0 || size_t(word_offset) + 2 > sheet.words.size())
      raise_error("Subscript out of range");
    return std::span<const int16_t>(sheet.words).subspan(size_t(word_offset));
  }
  std::span<const int16_t> sprite(int index) const { return sprite_at(index * sprite_words); }
};
