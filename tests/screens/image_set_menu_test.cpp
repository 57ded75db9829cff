// The image-set menu against folders made for each case: what it lists, how it looks,
// how its keys move the window and the thumb, and what it returns.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/memory.h"
#include "screens/screens.h"
#include "seam/errors.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

constexpr int fill = 180, light = 184, shade = 177, highlight = 199;

uint8_t at(const Screen& s, int x, int y) { return s[y * screen_width + x]; }

// Row `row` of the list shows exactly `name` in `colour` on the menu's fill.
::testing::AssertionResult row_shows_on(const Screen& s, int row, const std::string& name,
                                        int colour) {
  const int y = 66 + 8 * (row - 1);
  for (int r = 0; r < 8; ++r) {
    for (int x = 84; x <= 205; ++x) {
      const int n = (x - 88) / 8;
      int expected = fill;
      if (x >= 88 && n < int(name.size()) && (x - 88) % 8 != 0) {
        const uint8_t bits = rom_font_8x8[uint8_t(name[n]) * 8 + r];
        if (bits & (0x80 >> ((x - 88) % 8 - 1))) expected = colour;
      }
      if (at(s, x, y + r) != expected)
        return ::testing::AssertionFailure()
               << "row " << row << " at (" << x << "," << y + r << ") is " << int(at(s, x, y + r))
               << ", expected " << expected << " for " << name;
    }
  }
  return ::testing::AssertionSuccess();
}

// The top of the thumb: its lit top edge over its shaded bottom edge, left corner shaded.
int thumb_top_on(const Screen& s, int rows) {
  for (int y = 65; y <= 8 * rows + 66; ++y)
    if (at(s, 213, y) == light && at(s, 213, y + 6) == shade && at(s, 209, y) == shade) return y;
  return -1;
}

// Twelve sets named A01.IMG ... A12.IMG, in a shuffled order.
std::vector<std::string> twelve_names() {
  std::vector<std::string> names;
  for (int i : {7, 3, 12, 1, 9, 5, 11, 2, 10, 4, 8, 6})
    names.push_back("A" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".IMG");
  return names;
}

// One menu on a machine of its own: the files, the keys two refreshes apart, the answer.
struct MenuRun {
  MenuRun(const std::vector<std::string>& files, const std::vector<Key>& sequence) {
    limit_run(t);
    t.pc.set_graphics_mode();
    if (files.empty()) copy_game_folder(t.dir);
    for (const auto& name : files) t.write_file(name, "x");
    uint64_t r = 1;
    for (const Key& key : sequence) {
      t.backend.schedule(r, KeyEvent{key.scan_code, key.extended, true, key.character});
      t.backend.schedule(r, KeyEvent{key.scan_code, key.extended, false, key.character});
      r += 2;
    }
    chosen = choose_image_set(g, "*.img");
  }
  const Screen& shown() { return t.pc.display().pixels(); }
  TestMachine t;
  Game g{t.pc};
  std::string chosen;
};

class MenuTest : public ScreensTest {
 protected:
  void make_files(const std::vector<std::string>& names) {
    for (const auto& name : names) m.write_file(name, "x");
  }

  std::string run(const std::vector<Key>& sequence) {
    script(sequence);
    return choose_image_set(game, "*.img");
  }

  ::testing::AssertionResult row_shows(int row, const std::string& name, int colour) {
    return row_shows_on(screen(), row, name, colour);
  }
  int thumb_top(int rows) { return thumb_top_on(screen(), rows); }
};

TEST_F(MenuTest, ShippedPairIsListedSortedInItsFramedBox) {
  copy_game_folder(m.dir);
  EXPECT_EQ(run({keys::esc}), "zorbalon.img");
  EXPECT_TRUE(row_shows(1, "VINTO.IMG", highlight));
  EXPECT_TRUE(row_shows(2, "ZORBALON.IMG", shade));
  EXPECT_EQ(thumb_top(2), 65);

  // R = 2: outer box (80,50)-(221,86), lit top and right, shaded left and bottom.
  struct Probe {
    int x, y, colour;
  };
  const Probe probes[] = {
      {150, 50, light},
      {221, 70, light},
      {80, 70, shade},
      {150, 86, shade},
      {80, 50, shade},
      {221, 50, light},
      {221, 86, shade},
      {82, 52, fill},
      {79, 50, 0},
      {222, 60, 0},
      {150, 87, 0},
      {150, 49, 0},
      // list frame (83,64)-(206,83): shaded top and right, lit left and bottom
      {150, 64, shade},
      {206, 70, shade},
      {83, 70, light},
      {150, 83, light},
      // scroll bar frame (208,64)-(218,83) and its inside
      {213, 64, shade},
      {218, 70, shade},
      {208, 70, light},
      {213, 83, light},
      {213, 80, fill},
      {207, 70, fill},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(pixel(p.x, p.y), p.colour) << "at (" << p.x << "," << p.y << ")";
  // The title in the highlight colour from (88, 54): its first column is never lit.
  EXPECT_EQ(count_colour(screen(), highlight, 88, 54, 88, 61), 0);
  EXPECT_GT(count_colour(screen(), highlight, 89, 54, 216, 61), 0);
}

TEST_F(MenuTest, ChoosingKeys) {
  struct Case {
    const char* what;
    std::vector<Key> sequence;
    std::string chosen;
  };
  const Case cases[] = {
      {"Enter at once", {keys::enter}, "VINTO.IMG"},
      {"Space at once", {keys::space}, "VINTO.IMG"},
      {"Down then Enter", {keys::down, keys::enter}, "ZORBALON.IMG"},
      {"2 then Enter", {keys::two, keys::enter}, "ZORBALON.IMG"},
      {"Down, 8, Enter", {keys::down, keys::eight, keys::enter}, "VINTO.IMG"},
      {"Down past the end", {keys::down, keys::down, keys::down, keys::space}, "ZORBALON.IMG"},
      {"letters ignored", {keys::a, keys::down, keys::a, keys::enter}, "ZORBALON.IMG"},
      {"Esc after moving", {keys::down, keys::esc}, "zorbalon.img"},
  };
  for (const Case& c : cases) {
    MenuRun run({}, c.sequence);
    EXPECT_EQ(run.chosen, c.chosen) << c.what;
  }
}

TEST_F(MenuTest, EveryKeyIsStoredAsTheLastKey) {
  copy_game_folder(m.dir);
  run({keys::a, keys::down, keys::enter});
  EXPECT_EQ(game.last_key, 13);
}

TEST_F(MenuTest, OneFileStaysPut) {
  make_files({"only.img"});
  EXPECT_EQ(run({keys::up, keys::down, keys::two, keys::eight, keys::esc}), "zorbalon.img");
  EXPECT_TRUE(row_shows(1, "ONLY.IMG", highlight));
  EXPECT_EQ(thumb_top(1), 65);
  EXPECT_EQ(pixel(150, 78), shade);  // outer box bottom at 8 + 70
}

TEST_F(MenuTest, TwelveFilesScrollBothWays) {
  auto names = twelve_names();
  const auto files = names;
  std::sort(names.begin(), names.end());
  struct Case {
    const char* what;
    int downs, ups;
    int top, cursor;
    int thumb_y;
  };
  const std::vector<Case> cases = {
      // thumb at 65 + (sel - 1) x 73/12, rounded
      {"start", 0, 0, 1, 1, 65},
      {"row 9", 8, 0, 1, 9, 114},       // 65 + 48.67
      {"one scroll", 9, 0, 2, 9, 120},  // 65 + 54.75
      {"last name", 11, 0, 4, 9, 132},  // 65 + 66.92
      {"beyond the last", 14, 0, 4, 9, 132},
      {"back to row 1", 11, 8, 4, 1, 83},  // 65 + 18.25
      {"scroll back", 11, 9, 3, 1, 77},    // 65 + 12.17
      {"back to the top", 11, 20, 1, 1, 65},
  };
  for (const Case& c : cases) {
    std::vector<Key> sequence(c.downs, keys::down);
    sequence.insert(sequence.end(), c.ups, keys::up);
    sequence.push_back(keys::esc);
    MenuRun run(files, sequence);
    EXPECT_EQ(run.chosen, "zorbalon.img") << c.what;
    const Screen& shown = run.shown();
    for (int row = 1; row <= 9; ++row) {
      const std::string& name = names[c.top + row - 2];
      EXPECT_TRUE(row_shows_on(shown, row, name, row == c.cursor ? highlight : shade)) << c.what;
    }
    EXPECT_EQ(thumb_top_on(shown, 9), c.thumb_y) << c.what;
  }
}

TEST_F(MenuTest, FourteenFilesLeaveTheThumbOnTheBarsLowerEdge) {
  std::vector<std::string> files;
  for (char c = 'A'; c < 'A' + 14; ++c) files.push_back(std::string(1, c) + ".IMG");
  std::vector<Key> sequence(13, keys::down);
  sequence.insert(sequence.end(), 13, keys::up);
  sequence.push_back(keys::esc);
  MenuRun run(files, sequence);
  // The last name put the thumb at 65 + 13 x 73/14 = 132.8 -> 133, its bottom row on the
  // bar's lit lower edge (y 139); only the inside is cleared, so the thumb's shade stays.
  EXPECT_EQ(thumb_top_on(run.shown(), 9), 65);
  EXPECT_EQ(at(run.shown(), 213, 139), shade);
  EXPECT_EQ(at(run.shown(), 208, 139), light);
}

TEST_F(MenuTest, HiddenFilesDirectoriesAndLongNamesAreLeftOut) {
  make_files(
      {"aliens.img", "VINTO.IMG", ".secret.img", "toolongname.img", "notes.txt", "zorbalon.IMG"});
  std::filesystem::create_directory(m.dir / "FOLDER.IMG");
  run({keys::esc});
  EXPECT_TRUE(row_shows(1, "ALIENS.IMG", highlight));
  EXPECT_TRUE(row_shows(2, "VINTO.IMG", shade));
  EXPECT_TRUE(row_shows(3, "ZORBALON.IMG", shade));
  EXPECT_EQ(pixel(150, 94), shade) << "outer box bottom for three rows";
  EXPECT_EQ(pixel(150, 95), 0);
}

TEST_F(MenuTest, ChosenNameIsAsDosGivesIt) {
  make_files({"aliens.img"});
  EXPECT_EQ(run({keys::enter}), "ALIENS.IMG");
}

TEST_F(MenuTest, NoMatchingFileEndsTheProgram) {
  make_files({"readme.txt"});
  try {
    choose_image_set(game, "*.img");
    FAIL() << "returned without any file";
  } catch (const ProgramError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
}

}  // namespace
