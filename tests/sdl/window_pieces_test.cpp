/*
 * Checks three parts of the backends that need no open window. Plain sizes go in and a picture
 * rectangle with whole-number scales comes out; an SDL scancode goes in and a PC key comes out; a
 * text screen goes in and lines of text come out through a temporary file. The tests share no
 * state, and the first two walk tables of expected results.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "devices/display.h"
#include "backends/picture/picture.h"
#include "backends/picture/terminal_screen.h"
#include "backends/sdl/scan_codes.h"

namespace {

// The area is the largest 4:3 rectangle that fits, centred: an output of 1000x480 leaves 640x480,
// with (1000 - 640) / 2 = 180 to its left. Each scale is the area divided by the source, rounded
// up, so 480 / 400 = 1.2 gives 2.
TEST(PictureLayout, FourThreeLetterboxedWithAWholeEnlargementAtOrAbove) {
  struct Case {
    int out_w, out_h, src_w, src_h;
    PictureRect area;
    int scale_x, scale_y;
  };
  const Case cases[] = {
      {640, 480, 320, 200, {0, 0, 640, 480}, 2, 3},  // 480 / 200 = 2.4, so 3 rows then down
      {1280, 960, 320, 200, {0, 0, 1280, 960}, 4, 5},
      {1000, 480, 320, 200, {180, 0, 640, 480}, 2, 3},  // bars left and right
      {640, 900, 320, 200, {0, 210, 640, 480}, 2, 3},   // bars above and below
      {640, 480, 640, 400, {0, 0, 640, 480}, 1, 2},     // the text screen
  };
  for (const Case& c : cases) {
    const PictureLayout layout = layout_picture(c.out_w, c.out_h, c.src_w, c.src_h);
    EXPECT_EQ(layout.area.x, c.area.x) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(layout.area.y, c.area.y) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(layout.area.width, c.area.width) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(layout.area.height, c.area.height) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(layout.scale_x, c.scale_x) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(layout.scale_y, c.scale_y) << c.out_w << "x" << c.out_h;
    // Rounding up means the enlarged source covers the area in both directions, so fitting it
    // never has to stretch it further.
    EXPECT_GE(c.src_w * layout.scale_x, layout.area.width);
    EXPECT_GE(c.src_h * layout.scale_y, layout.area.height);
  }
}

// The extended flag is all that tells two keys with one scan code apart: the grey Up and the
// keypad's 8 both give scan::up.
TEST(ScanCodes, KeysByPositionWithTheGreyKeysMarked) {
  struct Case {
    SDL_Scancode host;
    uint8_t scan_code;
    bool extended;
  };
  const Case cases[] = {
      {SDL_SCANCODE_LCTRL, scan::ctrl, false},
      {SDL_SCANCODE_RCTRL, scan::ctrl, true},
      {SDL_SCANCODE_LALT, scan::alt, false},
      {SDL_SCANCODE_RALT, scan::alt, true},
      {SDL_SCANCODE_SPACE, scan::space, false},
      {SDL_SCANCODE_ESCAPE, scan::esc, false},
      {SDL_SCANCODE_UP, scan::up, true},
      {SDL_SCANCODE_KP_8, scan::up, false},
      {SDL_SCANCODE_A, 0x1E, false},
      {SDL_SCANCODE_Q, 0x10, false},
      {SDL_SCANCODE_F1, scan::f1, false},
      {SDL_SCANCODE_DELETE, scan::del, true},
  };
  for (const Case& c : cases) {
    const auto key = pc_key_for(c.host);
    ASSERT_TRUE(key) << SDL_GetScancodeName(c.host);
    EXPECT_EQ(key->scan_code, c.scan_code) << SDL_GetScancodeName(c.host);
    EXPECT_EQ(key->extended, c.extended) << SDL_GetScancodeName(c.host);
  }
}

TEST(TerminalScreen, TheFarewellStaysAboveThePrompt) {
  Display display;
  display.set_text_mode();
  display.write_text("Thanks for playing Zorbalon!");
  display.new_line();
  display.new_line();
  display.set_text_foreground(5);
  display.write_text("Send donations to:");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // The expected text holds no colour codes, although the second line was written in colour 5.
  print_text_screen(display, out, false);
  std::rewind(out);
  std::string text;
  // The character is read into an int so that EOF stays distinct from the byte 0xFF.
  for (int c; (c = std::fgetc(out)) != EOF;) text += char(c);
  std::fclose(out);
  EXPECT_EQ(text,
            "Thanks for playing Zorbalon!\n\nSend donations to:\n");  // down to the last row used
}

}  // namespace
