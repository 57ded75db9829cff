// The window's pause: the machine's clock stands still, and the paused picture is drawn
// into a copy of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/pausable_clock.h"
#include "platform/picture/pause_picture.h"

namespace {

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
  draw_pause_picture(live, picture);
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

  Display text;
  text.write_text("Press any key to continue.");
  draw_pause_picture(text, picture);
  std::array<char, text_columns + 1> row{};
  EXPECT_NE(std::string(picture.row_text(12, row)).find("PAUSED"), std::string::npos);
  EXPECT_EQ(std::string(picture.row_text(0, row)).substr(0, 26), "Press any key to continue.");
  EXPECT_EQ(std::string(text.row_text(12, row)).find("PAUSED"), std::string::npos);
}

}  // namespace
