/*
 * Copies the live screen into a second display and marks the copy as paused. The mode picks the
 * path: a graphics picture is dimmed through its palette and gets large ROM-font letters on a
 * band, while a text screen keeps its colours and gets one written line. Each call starts from a
 * fresh copy, so dimming never builds up.
 */
#include "platform/picture/pause_picture.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/memory.h"

namespace {

constexpr std::string_view caption = "PAUSED";
constexpr std::string_view text_caption = " PAUSED - click the window to play on ";

// The palette index the picture uses least, which can take the caption's colour.
int least_used_index(const Display& display) {
  std::array<int, 256> uses{};
  for (uint8_t p : display.pixels()) ++uses[p];
  // Index 0 is skipped because the band behind the letters is filled with it; ties go to the
  // lowest index.
  return int(std::min_element(uses.begin() + 1, uses.end()) - uses.begin());
}

void draw_graphics_caption(Display& picture) {
  const int ink = least_used_index(picture);
  for (int i = 0; i < 256; ++i) {
    DacColour c = picture.dac()[size_t(i)];
    picture.set_dac(
        i, DacColour{uint8_t(c.red * 2 / 5), uint8_t(c.green * 2 / 5), uint8_t(c.blue * 2 / 5)});
  }
  // Set after the dimming loop, which would otherwise cut this 63 to 25.
  picture.set_dac(ink, DacColour{63, 63, 63});
  const int width = 8 * int(caption.size()) * 2, height = 16;
  const int left = (screen_width - width) / 2, top = (screen_height - height) / 2;
  auto& pixels = picture.pixels();
  for (int y = -4; y < height + 4; ++y)  // a black band behind the letters
    std::fill_n(&pixels[size_t(top + y) * screen_width + left - 8], width + 16, 0);
  for (size_t n = 0; n < caption.size(); ++n) {
    const auto code = uint8_t(caption[n]);
    // Each font dot becomes a 2x2 block: columns 0 and 1 both test bit 0x80.
    for (int row = 0; row < 16; ++row)
      for (int column = 0; column < 16; ++column)
        if (rom_font_8x8[size_t(code * 8 + row / 2)] & (0x80 >> (column / 2)))
          pixels[size_t((top + row) * screen_width + left + int(n) * 16 + column)] = uint8_t(ink);
  }
}

void draw_text_caption(Display& picture) {
  // Black on light grey, centred on the middle row.
  picture.set_cursor(text_rows / 2, (text_columns - int(text_caption.size())) / 2);
  picture.set_text_attribute(0x70);
  picture.write_text(text_caption);
}

}  // namespace

void draw_pause_picture(const Display& live, Display& picture) {
  picture = live;
  if (picture.mode() == VideoMode::graphics) {
    draw_graphics_caption(picture);
  } else {
    draw_text_caption(picture);
  }
}
