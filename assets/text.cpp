// The game's proportional text: 5 x 7 glyphs from the FontTable, spaced by one fixed
// advance table, the letters with descenders set 2 pixels lower.
#include "assets/text.h"

#include "pc/pc.h"

namespace {

constexpr int font_codes = 128;
constexpr int glyph_columns = 5;
constexpr int glyph_rows = 7;

bool is_lowered(uint8_t character) {
  switch (character) {
    case 'g':
    case 'j':
    case 'p':
    case 'q':
    case 'y':
      return true;
    default:
      return false;
  }
}

}  // namespace

int text_advance(uint8_t character) {
  switch (character) {
    case 'i':
    case 'l':
    case '\'':
    case '!':
      return 2;
    case '.':
    case '(':
    case ')':
      return 3;
    case 'j':
    case 'r':
      return 5;
    default:
      return 6;
  }
}

int text_width(std::string_view text) {
  int width = 0;
  for (char c : text) width += text_advance(uint8_t(c));
  return width;
}

void draw_text(Pc& pc, const FontTable& font, int x, int y, std::string_view text, int colour) {
  int pen = 0;
  for (char c : text) {
    auto code = uint8_t(c);
    // Codes 128-255 have no glyph: they only take up room.
    if (code < font_codes) {
      int lowering = is_lowered(code) ? 2 : 0;
      for (int row = 0; row < glyph_rows; ++row)
        for (int column = 0; column < glyph_columns; ++column)
          if (font.lit(code, column, row))
            pc.set_pixel(x + pen + column, y + row + lowering, colour);
    }
    pen += text_advance(code);
  }
}
