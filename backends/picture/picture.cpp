/*
 * Turns the display into packed 32-bit pixels and works out where they land in a window. Both
 * drawing functions write only the rows marked dirty and rely on the picture still holding the
 * last frame elsewhere. They also set the picture's width, which is its row stride, so a switch
 * between graphics and text needs a call with empty dirty_rows. The layout functions touch no
 * pixels: they turn window and source sizes into a target rectangle and enlargement factors.
 */
#include "backends/picture/picture.h"

#include <algorithm>

#include "devices/memory.h"

namespace {

constexpr uint32_t xrgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Scan lines 13 and 14 of the 16-line cell, the VGA's default cursor shape.
constexpr int cursor_first_line = 13, cursor_last_line = 14;

}  // namespace

void draw_graphics_picture(const Display& display, Picture& picture,
                           const std::vector<uint8_t>& dirty_rows,
                           std::span<const ColumnSpan> dirty_columns) {
  // The palette is converted afresh in each call, but a changed DAC entry reaches only the pixels
  // redrawn now; skipped rows keep the old colour.
  std::array<uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    const DacColour& c = display.dac()[size_t(i)];
    colours[size_t(i)] = xrgb(dac_to_8bit(c.red), dac_to_8bit(c.green), dac_to_8bit(c.blue));
  }
  picture.width = screen_width;
  picture.height = screen_height;
  const auto& pixels = display.pixels();
  for (int y = 0; y < screen_height; ++y) {
    if (!dirty_rows.empty() && !dirty_rows[size_t(y)]) continue;
    int from = 0, to = screen_width - 1;
    if (!dirty_rows.empty() && !dirty_columns.empty()) {
      // An empty span, first 0 and last -1, makes the loop below run zero times.
      from = std::max(0, dirty_columns[size_t(y)].first);
      to = std::min(screen_width - 1, dirty_columns[size_t(y)].last);
    }
    for (int i = y * screen_width + from; i <= y * screen_width + to; ++i)
      picture.pixels[size_t(i)] = colours[pixels[size_t(i)]];
  }
}

void draw_text_picture(const Display& display, bool cursor_on, Picture& picture,
                       const std::vector<uint8_t>& dirty_rows) {
  constexpr int cell_width = 8, cell_height = 16;
  constexpr int width = text_columns * cell_width;
  picture.width = width;
  picture.height = text_rows * cell_height;
  std::array<uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) {
    const auto& c = text_palette_rgb[size_t(i)];
    colours[size_t(i)] = xrgb(c[0], c[1], c[2]);
  }
  for (int row = 0; row < text_rows; ++row) {
    // One flag decides for all 16 picture rows of the cells: text row 2 looks only at
    // dirty_rows[32].
    if (!dirty_rows.empty() && !dirty_rows[size_t(row * cell_height)]) continue;
    for (int column = 0; column < text_columns; ++column) {
      const TextCell& cell = display.cells()[size_t(row * text_columns + column)];
      // Bit 7 of the attribute is the blink bit, so the background has eight colours.
      uint32_t fg = colours[cell.attribute & 15], bg = colours[(cell.attribute >> 4) & 7];
      // The ROM set has codes 0-127; the upper half shows as blank.
      const uint8_t* glyph = cell.character < 128 ? &rom_font_8x8[cell.character * 8] : nullptr;
      bool cursor_here =
          cursor_on && row == display.cursor_row() && column == display.cursor_column();
      uint32_t* cell_pixels =
          &picture.pixels[size_t(row * cell_height * width + column * cell_width)];
      // Each glyph row is shown twice, as in the 8 x 16 cell of the VGA text mode.
      for (int line = 0; line < cell_height; line += 2) {
        uint8_t bits = glyph ? glyph[line / 2] : 0;
        uint32_t* out = cell_pixels + line * width;
        for (int x = 0; x < cell_width; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
        std::copy(out, out + cell_width, out + width);
      }
      // Drawn after the glyph, so the underline covers whatever the glyph has on those lines.
      if (cursor_here) {
        for (int line = cursor_first_line; line <= cursor_last_line; ++line) {
          std::fill_n(cell_pixels + line * width, cell_width, fg);
        }
      }
    }
  }
}

PictureLayout layout_picture(int out_width, int out_height, int source_width, int source_height) {
  PictureLayout layout;
  out_width = std::max(out_width, 1);
  out_height = std::max(out_height, 1);
  // The largest 4:3 area that fits, rounded to whole pixels.
  int width = out_width, height = out_height;
  // 1920 x 1080 gives 5760 > 4320, too wide, so the width becomes 4321 / 3 = 1440 and the area
  // starts at x = 240.
  if (int64_t(out_width) * 3 > int64_t(out_height) * 4) {
    width = std::max(1, (out_height * 4 + 1) / 3);
  } else {
    height = std::max(1, (out_width * 3 + 2) / 4);
  }
  layout.area = {(out_width - width) / 2, (out_height - height) / 2, width, height};
  // Rounded up, so the enlargement is never smaller than the area: 1440 x 1080 from 320 x 200
  // gives 5 across and 6 down.
  layout.scale_x = std::max(1, (width + source_width - 1) / source_width);
  layout.scale_y = std::max(1, (height + source_height - 1) / source_height);
  return layout;
}

PictureLayout layout_picture_whole(int out_width, int out_height, int source_width,
                                   int source_height) {
  // The tighter direction decides: 320 x 200 in 1920 x 1080 gives min(6, 5) = 5, so 1600 x 1000 at
  // (160, 40).
  const int times = std::min(out_width / source_width, out_height / source_height);
  if (times < 1) return layout_picture(out_width, out_height, source_width, source_height);
  const int width = source_width * times, height = source_height * times;
  return {{(out_width - width) / 2, (out_height - height) / 2, width, height}, times, times};
}
