#pragma once
// What a VGA monitor shows for the display: the graphics screen through the DAC, or the
// text screen in the ROM font with its blinking cursor, as 32-bit XRGB pixels, and where
// that picture goes in a window of a given size.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/display.h"

struct Picture {
  static constexpr int max_width = 640, max_height = 400;
  int width = 0, height = 0;
  std::array<uint32_t, max_width * max_height> pixels{};
};

// The columns of one picture row that changed; first > last: none.
struct ColumnSpan {
  int first = 0, last = -1;
};

// 6-bit DAC component to 8 bits, as the monitor sees full scale.
constexpr uint8_t dac_to_8bit(uint8_t component) {
  return uint8_t(((component & 63) * 255 + 31) / 63);
}

// 320 x 200, one pixel per palette index.
// dirty_rows, when given and not empty, names the screen rows to convert; the others are kept.
// dirty_columns, one a row, when given: where each named row changed; the rest of it is kept.
void draw_graphics_picture(const Display& display, Picture& picture,
                           const std::vector<uint8_t>& dirty_rows = {},
                           std::span<const ColumnSpan> dirty_columns = {});
// 640 x 400: 8 x 8 glyphs with every row doubled, in the 16 text colours; the cursor is an
// underline in the cell's foreground colour, drawn when cursor_on. dirty_rows, when given
// and not empty, names the picture rows to draw (whole text rows); the others are kept.
void draw_text_picture(const Display& display, bool cursor_on, Picture& picture,
                       const std::vector<uint8_t>& dirty_rows = {});
// The cursor blinks every 16 refreshes, as on the VGA.
constexpr bool text_cursor_on(uint64_t refresh) { return (refresh / 16) % 2 == 0; }

struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
};
// The 4:3 picture centred in a window of out_width x out_height real pixels (letterboxed),
// and the whole-number enlargement of the source that reaches or passes that size in both
// directions: sharp nearest-neighbour up to it, then a smooth scale down to the area.
struct PictureLayout {
  PictureRect area;
  int scale_x = 1, scale_y = 1;
};
PictureLayout layout_picture(int out_width, int out_height, int source_width, int source_height);
// Pixel-perfect instead: the largest whole multiple of the source, the same across and down,
// centred with black borders (as layout_picture where even one times does not fit).
PictureLayout layout_picture_whole(int out_width, int out_height, int source_width,
                                   int source_height);
