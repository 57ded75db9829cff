// The window's pause: the machine's clock stands still, and the paused picture is drawn
// into a copy of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "devices/memory.h"
#include "seam/pausable_clock.h"
#include "backends/picture/pause_picture.h"

namespace {

// The ROM-font characters drawn in `ink` along the 8 rows from `top`, across the screen's
// middle `count` cells; '?' for a cell that is no character.
std::string rom_text_at(const Display& picture, int top, int count, uint8_t ink) {
  std::string text;
  const int left = (screen_width - 8 * count) / 2;
  for (int n = 0; n < count; ++n) {
    char found = '?';
    for (int code = 32; code < 127 && found == '?'; ++code) {
      bool same = true;
      for (int row = 0; row < 8 && same; ++row)
        for (int column = 0; column < 8 && same; ++column) {
          const bool lit = picture.pixels()[size_t(top + row) * size_t(screen_width) +
                                            size_t(left + 8 * n + column)] == ink;
          same = lit == ((rom_font_8x8[size_t(code) * 8 + size_t(row)] & (0x80 >> column)) != 0);
        }
      if (same) found = char(code);
    }
    text += found;
  }
  return text;
}

TEST(PausableClock, StandsStillWhilePausedAndGoesOnFromThere) {
  PausableClock clock;
  EXPECT_DOUBLE_EQ(clock.machine_s(10.0), 10.0);
  clock.pause(10.0);
  clock.pause(11.0);  // a second pause changes nothing
  EXPECT_TRUE(clock.paused());
  EXPECT_DOUBLE_EQ(clock.machine_s(25.0), 10.0);
  clock.resume(30.0);
  EXPECT_FALSE(clock.paused());
  EXPECT_DOUBLE_EQ(clock.machine_s(30.0), 10.0);
  EXPECT_DOUBLE_EQ(clock.machine_s(31.5), 11.5);
  EXPECT_DOUBLE_EQ(clock.host_s_for(11.5), 31.5);  // sleeps wake at the right host moment
  clock.pause(40.0);
  clock.resume(45.0);
  EXPECT_DOUBLE_EQ(clock.machine_s(45.0), 20.0);  // pauses add up
  clock.resume(50.0);                             // resuming a running clock changes nothing
  EXPECT_DOUBLE_EQ(clock.machine_s(50.0), 25.0);
}

TEST(PausePicture, DimmedWithACaptionInACopyOnly) {
  Display live;
  live.set_graphics_mode();
  for (size_t i = 0; i < live.pixels().size(); ++i) live.pixels()[i] = uint8_t(1 + i % 200);
  const Display before = live;
  Display picture;
  draw_pause_picture(live, picture, PauseCause::focus);
  EXPECT_EQ(live.pixels(), before.pixels());  // the game's screen memory is left alone
  EXPECT_EQ(live.dac(), before.dac());
  // The caption's ink is an index the picture did not use, shown white; all else is dimmer.
  int ink = -1;
  for (int i = 0; i < 256; ++i)
    if (picture.dac()[i] == DacColour{63, 63, 63}) ink = i;
  ASSERT_GT(ink, 200);
  const int lit = int(std::count(picture.pixels().begin(), picture.pixels().end(), uint8_t(ink)));
  EXPECT_GT(lit, 100);
  EXPECT_EQ(picture.dac()[5].red, before.dac()[5].red * 2 / 5);
  // Outside the caption's band the picture is the screen as it stood.
  EXPECT_EQ(picture.pixels()[0], before.pixels()[0]);
  EXPECT_EQ(picture.pixels()[199 * 320 + 319], before.pixels()[199 * 320 + 319]);
}

TEST(PausePicture, TheCaptionSaysHowToGoOnInTheSameWordsOnEveryScreen) {
  for (PauseCause cause : {PauseCause::focus, PauseCause::key}) {
    const std::string how(pause_how_to_go_on(cause));
    SCOPED_TRACE(how);
    Display graphics;
    graphics.set_graphics_mode();
    Display picture;
    draw_pause_picture(graphics, picture, cause);
    int ink = -1;
    for (size_t i = 0; i < 256; ++i)
      if (picture.dac()[i] == DacColour{63, 63, 63}) ink = int(i);
    ASSERT_GE(ink, 0);
    // Below the large "PAUSED", in the middle of the screen.
    EXPECT_EQ(rom_text_at(picture, 107, int(how.size()), uint8_t(ink)), how);

    Display text;
    text.write_text("Press any key to continue.");
    draw_pause_picture(text, picture, cause);
    std::array<char, text_columns + 1> row{};
    EXPECT_NE(std::string(picture.row_text(12, row)).find("PAUSED - " + how), std::string::npos);
    EXPECT_EQ(std::string(picture.row_text(0, row)).substr(0, 26), "Press any key to continue.");
    EXPECT_EQ(std::string(text.row_text(12, row)).find("PAUSED"), std::string::npos);
    EXPECT_EQ(picture.cursor_row(), text.cursor_row());  // not after the caption
    EXPECT_EQ(picture.cursor_column(), text.cursor_column());
  }
  EXPECT_EQ(pause_how_to_go_on(PauseCause::focus), "click the window to play on");
  EXPECT_EQ(pause_how_to_go_on(PauseCause::key), "press P or Pause to play on");
}

}  // namespace
