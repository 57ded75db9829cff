#include "backends/picture/pause_picture.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "devices/memory.h"

namespace {

constexpr std::string_view caption = "PAUSED";

// The palette index the picture uses least, which can take the caption's colour.
int least_used_index(const Display& display) {
  std::array<int, 256> uses{};
  for (uint8_t p : display.pixels()) ++uses[p];
  return int(std::min_element(uses.begin() + 1, uses.end()) - uses.begin());
}

// One line of the ROM font, each dot `size` pixels square.
void draw_rom_line(Display& picture, std::string_view text, int left, int top, int size, int ink) {
  auto& pixels = picture.pixels();
  for (size_t n = 0; n < text.size(); ++n) {
    const auto code = uint8_t(text[n]);
    for (int row = 0; row < 8 * size; ++row)
      for (int column = 0; column < 8 * size; ++column)
        if (rom_font_8x8[size_t(code) * 8 + size_t(row / size)] & (0x80 >> (column / size)))
          pixels[size_t(top + row) * size_t(screen_width) +
                 size_t(left + int(n) * 8 * size + column)] = uint8_t(ink);
  }
}

void draw_graphics_caption(Display& picture, std::string_view how) {
  const int ink = least_used_index(picture);
  for (int i = 0; i < 256; ++i) {
    DacColour c = picture.dac()[size_t(i)];
    picture.set_dac(
        i, DacColour{uint8_t(c.red * 2 / 5), uint8_t(c.green * 2 / 5), uint8_t(c.blue * 2 / 5)});
  }
  picture.set_dac(ink, DacColour{63, 63, 63});
  // "PAUSED" in letters twice the size, how to go on below it, on a black band.
  const int big_width = 16 * int(caption.size()), how_width = 8 * int(how.size());
  const int width = std::max(big_width, how_width), height = 16 + 6 + 8;
  const int left = (screen_width - width) / 2, top = (screen_height - height) / 2;
  auto& pixels = picture.pixels();
  for (int y = -4; y < height + 4; ++y)
    std::fill_n(&pixels[size_t(top + y) * size_t(screen_width) + size_t(left - 8)], width + 16, 0);
  draw_rom_line(picture, caption, (screen_width - big_width) / 2, top, 2, ink);
  draw_rom_line(picture, how, (screen_width - how_width) / 2, top + 16 + 6, 1, ink);
}

void draw_text_caption(Display& picture, std::string_view how) {
  // Black on light grey, centred on the middle row.
  const std::string text = " " + std::string(caption) + " - " + std::string(how) + " ";
  const int row = picture.cursor_row(), column = picture.cursor_column();
  picture.set_cursor(text_rows / 2, (text_columns - int(text.size())) / 2);
  picture.set_text_attribute(0x70);
  picture.write_text(text);
  picture.set_cursor(row, column);  // the cursor blinks where the game left it
}

}  // namespace

std::string_view pause_how_to_go_on(PauseCause cause) {
  return cause == PauseCause::focus ? "click the window to play on" : "press P or Pause to play on";
}

void draw_pause_picture(const Display& live, Display& picture, PauseCause cause) {
  picture = live;
  if (picture.mode() == VideoMode::graphics) {
    draw_graphics_caption(picture, pause_how_to_go_on(cause));
  } else {
    draw_text_caption(picture, pause_how_to_go_on(cause));
  }
}
