// What a refresh changed: the rows a window or a page draws again, and where in each.
#include <gtest/gtest.h>

#include "backends/picture/display_changes.h"

namespace {

// The rows marked changed and, for each, its columns, as "row:first-last" words.
std::string changes_of(const DisplayChanges& changes, int picture_height) {
  std::string out;
  const auto spans = changes.changed_columns(picture_height);
  for (int y = 0; y < picture_height; ++y) {
    if (!changes.dirty_rows().empty() && !changes.dirty_rows()[size_t(y)]) continue;
    out += (out.empty() ? "" : " ") + std::to_string(y) + ":" +
           std::to_string(spans[size_t(y)].first) + "-" + std::to_string(spans[size_t(y)].last);
  }
  return out;
}

TEST(DisplayChanges, GraphicsRowsAreTheOnesWrittenAndTheColumnsBetweenTheChanges) {
  Display display;
  display.set_graphics_mode();
  DisplayChanges changes;
  EXPECT_TRUE(changes.look(display, false));  // a new mode: all of it
  EXPECT_EQ(changes.dirty_rows().size(), size_t(screen_height));
  EXPECT_EQ(changes.changed_columns(screen_height)[199].last, screen_width - 1);
  EXPECT_FALSE(changes.look(display, false));  // nothing since
  EXPECT_EQ(changes_of(changes, screen_height), "");

  display.pixels()[10 * screen_width + 5] = 3;
  display.pixels()[10 * screen_width + 9] = 3;
  display.pixels()[12 * screen_width + 319] = 4;
  EXPECT_TRUE(changes.look(display, false));
  EXPECT_EQ(changes_of(changes, screen_height), "10:5-9 12:319-319");

  display.pixels()[12 * screen_width + 319] = 4;  // written again, the same colour
  EXPECT_FALSE(changes.look(display, false));

  display.set_dac(7, {1, 2, 3});  // every pixel of colour 7 may show it
  EXPECT_TRUE(changes.look(display, false));
  EXPECT_EQ(changes.changed_columns(screen_height)[0].first, 0);
  EXPECT_EQ(changes.changed_columns(screen_height)[0].last, screen_width - 1);
  EXPECT_EQ(changes.dirty_rows()[150], 1);
}

TEST(DisplayChanges, TextChangesAreWholeCellsAndTheCursorsBlinkIsItsCell) {
  constexpr int picture_height = 400, cell_height = 16;
  Display display;
  DisplayChanges changes;
  // The first look takes in the whole screen, though it shows what a new one holds.
  EXPECT_TRUE(changes.look(display, false));
  EXPECT_TRUE(changes.dirty_rows().empty());
  EXPECT_FALSE(changes.look(display, false));

  display.set_cursor(2, 10);
  display.write_text("ab");  // cells 10 and 11 of row 2; the cursor moves on to 12
  EXPECT_TRUE(changes.look(display, false));
  // The cell the cursor left (row 0, column 0), the two written and the cursor's new one.
  std::string expected;
  for (int line = 0; line < cell_height; ++line)
    expected += (expected.empty() ? "" : " ") + std::to_string(line) + ":0-7";
  for (int line = 2 * cell_height; line < 3 * cell_height; ++line)
    expected += " " + std::to_string(line) + ":80-103";
  EXPECT_EQ(changes_of(changes, picture_height), expected);

  EXPECT_TRUE(changes.look(display, true));  // the cursor lit: its cell only
  expected.clear();
  for (int line = 2 * cell_height; line < 3 * cell_height; ++line)
    expected += (expected.empty() ? "" : " ") + std::to_string(line) + ":96-103";
  EXPECT_EQ(changes_of(changes, picture_height), expected);

  display.set_graphics_mode();
  EXPECT_TRUE(changes.look(display, true));
  display.set_text_mode();  // back to text: a new mode, drawn whole
  EXPECT_TRUE(changes.look(display, true));
  EXPECT_TRUE(changes.dirty_rows().empty());
}

}  // namespace
