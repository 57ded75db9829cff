// Fixed-pitch 8 x 8 text from the ROM character set: every glyph row is one styled line,
// whose first pixel is never lit, so a glyph lands one pixel right of its cell origin.
#include <cstdint>

#include "assets/text.h"
#include "pc/pc.h"

void draw_rom_text(Pc& pc, std::string_view text, int x, int y, int colour) {
  constexpr int rom_font_offset = 14;  // F000:FA6E as segment 0xFFA6, offset 14
  pc.set_memory_segment(rom_font_segment);
  for (size_t n = 0; n < text.size(); ++n) {
    auto code = uint8_t(text[n]);
    if (code >= 128) continue;  // outside the table: an empty cell
    int left = x + 8 * int(n);
    for (int row = 0; row < 8; ++row) {
      uint8_t bits = pc.peek_byte(rom_font_offset + 8 * code + row);
      if (bits == 0) continue;  // draws nothing either way
      auto style = int16_t(bits * 128);
      pc.draw_line(left, y + row, left + 8, y + row, colour, style, LineKind::line);
    }
  }
  pc.set_memory_segment();
}
