// The ROM-font renderer: one styled line a glyph row, the glyph one pixel right of its cell.
#include <gtest/gtest.h>

#include "assets/text.h"
#include "pc/pc.h"
#include "tests/support/test_machine.h"

namespace {

// Checks draw_rom_text by reading pixels back and comparing them with the font table itself.
// glyph_bit is the yardstick: a code has eight bytes, one for each row from the top, with the
// highest bit leftmost. Characters are 8 pixels apart, and column k of character n lands at x + 8n
// + k + 1.
bool glyph_bit(uint8_t code, int row, int column) {
  return rom_font_8x8[code * 8 + row] & (0x80 >> column);
}

}  // namespace

TEST(DrawRomText, LightsExactlyTheGlyphBitsOnePixelRightOfTheCell) {
  TestMachine m;
  m.pc.set_graphics_mode();
  // A backdrop, so that unlit pixels can be seen to be left alone.
  m.pc.draw_line(80, 50, 110, 65, 5, -1, LineKind::filled_box);
  draw_rom_text(m.pc, "A", 88, 54, 199);
  for (int y = 50; y <= 65; ++y)
    for (int x = 80; x <= 110; ++x) {
      // The range tests come first so that glyph_bit is reached only with a row and column from 0
      // to 7.
      bool in_glyph = x >= 89 && x <= 96 && y >= 54 && y <= 61 && glyph_bit('A', y - 54, x - 89);
      ASSERT_EQ(m.pc.get_pixel(x, y), in_glyph ? 199 : 5) << x << "," << y;
    }
}

TEST(DrawRomText, NeighboursTouchAndABlankDrawsNothing) {
  TestMachine m;
  m.pc.set_graphics_mode();
  // A glyph of the set that lights both its outer columns shows the seam.
  int wide = -1;
  for (int c = 0; c < 128 && wide < 0; ++c)
    for (int r = 0; r < 8; ++r)
      if (glyph_bit(uint8_t(c), r, 0) && glyph_bit(uint8_t(c), r, 7)) wide = c;
  ASSERT_GE(wide, 0);
  std::string text = {char(wide), ' ', char(wide)};
  draw_rom_text(m.pc, text, 0, 0, 4);
  // The search above made sure that such a row exists, so the loop stops before row 8.
  int row = 0;
  while (!(glyph_bit(uint8_t(wide), row, 0) && glyph_bit(uint8_t(wide), row, 7))) ++row;
  EXPECT_EQ(m.pc.get_pixel(0, row), 0) << "the cell's first column";
  EXPECT_EQ(m.pc.get_pixel(1, row), 4);
  // The first glyph covers columns 1 to 8 and the blank 9 to 16, so the next glyph starts at 17
  // with no gap of its own.
  EXPECT_EQ(m.pc.get_pixel(8, row), 4);
  for (int x = 9; x <= 16; ++x)
    for (int y = 0; y < 8; ++y) EXPECT_EQ(m.pc.get_pixel(x, y), 0) << "the blank at " << x;
  EXPECT_EQ(m.pc.get_pixel(17, row), 4);

  m.pc.clear_screen();
  draw_rom_text(m.pc, "AB", 0, 0, 4);
  draw_rom_text(m.pc, "A", 8, 20, 4);
  draw_rom_text(m.pc, "B", 16, 20, 4);
  // The pair must match the two letters drawn singly 8 to the right and 20 down, which ties the
  // pitch to separate calls.
  for (int x = 0; x < 24; ++x)
    for (int y = 0; y < 8; ++y) EXPECT_EQ(m.pc.get_pixel(x, y), m.pc.get_pixel(x + 8, y + 20));
}

TEST(DrawRomText, CodesAbove127DrawNothingButKeepThePitch) {
  TestMachine m;
  m.pc.set_graphics_mode();
  draw_rom_text(m.pc, "\x80\xc8\xffH", 0, 0, 4);
  for (int x = 0; x <= 24; ++x)
    for (int y = 0; y < 8; ++y) ASSERT_EQ(m.pc.get_pixel(x, y), 0) << x;
  // Three codes without a glyph take 24 pixels, and the one-pixel shift puts H at 25.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(m.pc.get_pixel(25 + x, y) == 4, glyph_bit('H', y, x));
}

TEST(RomFont, PrintableCodesHaveGlyphsAndZeroIsBlank) {
  for (int c = 0; c < 128; ++c) {
    bool any = false;
    for (int r = 0; r < 8; ++r) any |= rom_font_8x8[c * 8 + r] != 0;
    EXPECT_EQ(any, c != 0 && c != 32) << c;
  }
  // Distinct glyphs for every printable character.
  for (int a = 33; a < 127; ++a)
    for (int b = a + 1; b < 127; ++b)
      EXPECT_FALSE(std::equal(&rom_font_8x8[a * 8], &rom_font_8x8[a * 8 + 8], &rom_font_8x8[b * 8]))
          << char(a) << " and " << char(b);
}
