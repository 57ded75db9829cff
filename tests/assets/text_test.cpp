// The proportional renderer: spacing, lowered letters, and what it leaves on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/text.h"
#include "pc/pc.h"
#include "tests/support/test_machine.h"

namespace {

// A font where every printable glyph is a full 5 x 7 block, so pixels show the geometry.
FontTable block_font() {
  // A cell's index counts codes fastest, then columns, then rows; 640 is 128 codes times 5
  // columns.
  FontTable font;
  for (int code = 32; code < 128; ++code)
    for (int column = 0; column < 5; ++column)
      for (int row = 0; row < 7; ++row) font.cells[code + 128 * column + 640 * row] = 1;
  return font;
}

struct Box {
  // The box starts inside out, so the first lit pixel sets all four sides. If nothing is lit it
  // stays that way and equals no real box.
  int left = 1000, top = 1000, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};

// Looks at the full screen height between the two columns, both included, so a stray pixel above
// or below the text widens the box.
Box lit_box(Pc& pc, int x0, int x1) {
  Box box;
  for (int y = 0; y < screen_height; ++y)
    for (int x = x0; x <= x1; ++x)
      if (pc.get_pixel(x, y) != 0) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

}  // namespace

TEST(TextAdvance, OneTableForEveryString) {
  // The widths agree with 6 for capitals, spaces and codes above 127, and 2 for i, l, the
  // apostrophe and the exclamation mark: "i l ' !" is 4 x 2 + 3 x 6 = 26.
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},    {"ill", 6}, {"Get Ready", 54}, {"Wave  1", 42}, {"i l ' !", 26},
      {".()", 9}, {"jr", 10}, {"ILJR", 24},      {"g", 6},        {"\x80\xff", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(text_width(c.text), c.width) << c.text;
}

TEST(DrawText, LowersTheDescendersAndSpacesTheGlyphs) {
  TestMachine m;
  m.pc.set_graphics_mode();
  FontTable font = block_font();
  draw_text(m.pc, font, 100, 50, "Ag", 155);
  EXPECT_EQ(lit_box(m.pc, 100, 105), (Box{100, 50, 104, 56}));  // "A" at rows y to y + 6
  EXPECT_EQ(lit_box(m.pc, 106, 111), (Box{106, 52, 110, 58}));  // "g" 6 to the right, 2 lower
  EXPECT_EQ(m.pc.get_pixel(100, 50), 155);

  m.pc.clear_screen();
  draw_text(m.pc, font, 10, 10, "Gj", 7);  // upper case is neither lowered nor narrow
  EXPECT_EQ(lit_box(m.pc, 10, 15), (Box{10, 10, 14, 16}));
  // The block font fills five columns for j whatever room it takes. Left 16 shows that G took 6,
  // and top 12 that j sits 2 lower.
  EXPECT_EQ(lit_box(m.pc, 16, 40), (Box{16, 12, 20, 18}));
}

TEST(DrawText, OnlyACellOfExactlyOneIsLit) {
  TestMachine m;
  m.pc.set_graphics_mode();
  FontTable font;
  font.cells['A' + 128 * 0 + 640 * 0] = 1;
  font.cells['A' + 128 * 1 + 640 * 0] = 2;
  font.cells['A' + 128 * 2 + 640 * 0] = -1;
  // Column 3, row 6 lies away from the first row, so a mix-up of columns and rows in the index
  // would move this pixel.
  font.cells['A' + 128 * 3 + 640 * 6] = 1;
  draw_text(m.pc, font, 0, 0, "A", 9);
  EXPECT_EQ(m.pc.get_pixel(0, 0), 9);
  EXPECT_EQ(m.pc.get_pixel(1, 0), 0);
  EXPECT_EQ(m.pc.get_pixel(2, 0), 0);
  EXPECT_EQ(m.pc.get_pixel(3, 6), 9);
  EXPECT_EQ(lit_box(m.pc, 0, 319), (Box{0, 0, 3, 6}));
}

TEST(DrawText, CodesWithoutAGlyphDrawNothingAndTakeTheirRoom) {
  TestMachine m;
  m.pc.set_graphics_mode();
  FontTable font = block_font();
  // The literal is split because A is a hex digit and would otherwise be read as part of the
  // escape. The two codes take 6 each, which puts A at 12.
  draw_text(m.pc, font, 0, 0,
            "\x80\xff"
            "A",
            3);
  EXPECT_EQ(lit_box(m.pc, 0, 319), (Box{12, 0, 16, 6}));
}

TEST(DrawText, DrawingAgainInColourZeroRestoresBlack) {
  TestMachine m;
  copy_game_folder(m.dir);
  Assets assets;
  m.pc.load_image_file("zorbalon.fnt", assets.font.cells);
  m.pc.set_graphics_mode();
  // Has narrow letters, descenders, capitals and punctuation, so the erasing pass must repeat each
  // kind of spacing exactly.
  const std::string text = "Zorbalon Ver 1.0 (jumpy quips!)";
  draw_text(m.pc, assets.font, 40, 90, text, 155);
  auto lit = std::count_if(m.pc.display().pixels().begin(), m.pc.display().pixels().end(),
                           [](uint8_t c) { return c == 155; });
  // Without this, a call that drew nothing would pass the black-screen check below.
  EXPECT_GT(lit, 100);
  draw_text(m.pc, assets.font, 40, 90, text, 0);
  EXPECT_TRUE(std::all_of(m.pc.display().pixels().begin(), m.pc.display().pixels().end(),
                          [](uint8_t c) { return c == 0; }));
}
