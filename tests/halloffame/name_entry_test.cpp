// enter_name: what the keys leave in the text and on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "assets/text.h"
#include "tests/halloffame/fame_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

using namespace test_keys;
using Screen = std::array<uint8_t, screen_width * screen_height>;

// Types scheduled keys into the name entry and checks the text it returns and each pixel it
// leaves. The screen is first filled with a pattern, so a glyph or cursor that was not erased
// properly shows up as a wrong background. The expected screen is built on a second fixture from
// the same pattern, the glyphs that should remain and the cursor. Further tests cover the right
// edge of the screen, the glow of the cursor's colour and the request for typing.
constexpr int entry_x = 101, entry_y = 46;

// Every pixel different from its neighbours, and none in the cursor's colour.
void draw_pattern(Pc& pc) {
  // The values run from 1 to 250; a step right changes them by 7 and a step down by 13, modulo
  // 250.
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) pc.set_pixel(x, y, (x * 7 + y * 13) % 250 + 1);
}

struct Drawn {
  int x;
  std::string text;
};

// The screen the entry should leave: the pattern, the typed glyphs and the cursor.
Screen expected_screen(FameFixture& f, const std::vector<Drawn>& glyphs, int cursor_x) {
  // A machine of its own, so nothing the entry drew can leak into the expected picture.
  FameFixture reference;
  draw_pattern(reference.pc);
  for (const Drawn& d : glyphs)
    draw_text(reference.pc, f.game.assets.font, d.x, entry_y, d.text, 191);
  // Drawn last, because the cursor lies over whatever is there.
  draw_text(reference.pc, f.game.assets.font, cursor_x, entry_y, "_", 255);
  return reference.pc.display().pixels();
}

std::string run_entry(FameFixture& f, const std::vector<TestKey>& keys, int x = entry_x) {
  draw_pattern(f.pc);
  // The first key comes at refresh 5 and the others two refreshes apart.
  f.schedule(keys, 5, 2);
  return enter_name(f.game, x, entry_y, 199);
}

std::string padded(std::string text) {
  // The entry is called with 199 and returns 198 characters, filled up with spaces.
  text.resize(198, ' ');
  return text;
}

struct EntryCase {
  // Also becomes the test's name, with underscores for spaces.
  const char* what;
  std::vector<TestKey> keys;
  std::string text;
  // Only the glyphs still visible at the end, each with its left edge; erased ones must have given
  // the pattern back.
  std::vector<Drawn> glyphs;
  int cursor_x;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.what; }

class NameEntryKeys : public testing::TestWithParam<EntryCase> {};

TEST_P(NameEntryKeys, TextAndScreen) {
  const EntryCase& c = GetParam();
  FameFixture f;
  EXPECT_EQ(run_entry(f, c.keys), padded(c.text));
  EXPECT_TRUE(f.pc.display().pixels() == expected_screen(f, c.glyphs, c.cursor_x));
}

// Most letters advance 6 pixels, so "Ann" stands at 101, 107 and 113 with the cursor at 119, while
// i and l advance 2. Left erases like backspace, and esc ends the entry like enter and keeps the
// text. The "g" case checks that the part below the line is erased too.
INSTANTIATE_TEST_SUITE_P(
    Keys, NameEntryKeys,
    testing::Values(
        EntryCase{"typed", typed("Ann") + enter, "Ann", {{101, "A"}, {107, "n"}, {113, "n"}}, 119},
        EntryCase{"nothing", {enter}, "", {}, 101},
        EntryCase{"backspace",
                  typed("ab") + backspace + typed("c") + enter,
                  "ac",
                  {{101, "a"}, {107, "c"}},
                  113},
        EntryCase{"descender", typed("g") + backspace + enter, "", {}, 101},
        EntryCase{"left arrow", typed("xyz") + left + left + esc, "x", {{101, "x"}}, 107},
        EntryCase{"nothing to take", {backspace, left, enter}, "", {}, 101},
        EntryCase{"narrow", typed("il") + enter, "il", {{101, "i"}, {103, "l"}}, 105},
        EntryCase{"wide", typed("Ww") + enter, "Ww", {{101, "W"}, {107, "w"}}, 113},
        EntryCase{"tab",
                  typed("a") + tab + typed("b") + enter,
                  "a\tb",
                  {{101, "a"}, {107, "\t"}, {113, "b"}},
                  119},
        EntryCase{"ignored",
                  typed("a") + del + right + up + f1 + typed("b") + esc,
                  "ab",
                  {{101, "a"}, {107, "b"}},
                  113}),
    [](const auto& test) {
      std::string name = test.param.what;
      // gtest accepts no spaces in a parameter's name.
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(NameEntry, RefusesCharactersWhoseNextCellWouldLeaveTheScreen) {
  FameFixture f;
  // 35 W's bring the cursor to 311, whose cell ends at 317; a 36th would need 323.
  const std::string text = run_entry(f, typed(std::string(40, 'W') + "ii") + enter);
  // The 36th W and those after it are refused, but the entry goes on. An i moves the cursor only
  // to 313, whose cell ends at 319, the last column; the second i would need 321.
  EXPECT_EQ(text, padded(std::string(35, 'W') + "i"));
  std::vector<Drawn> glyphs;
  for (int i = 0; i < 35; ++i) glyphs.push_back({101 + 6 * i, "W"});
  glyphs.push_back({311, "i"});
  EXPECT_TRUE(f.pc.display().pixels() == expected_screen(f, glyphs, 313));
}

TEST(NameEntry, StartingWithoutRoomTakesNothingAndDrawsNothing) {
  FameFixture f;
  // From 314 the cursor's own cell would end at 320, one past the last column.
  const std::string text = run_entry(f, typed("abc") + enter, 314);
  EXPECT_EQ(text, padded(""));
  FameFixture reference;
  draw_pattern(reference.pc);
  EXPECT_TRUE(f.pc.display().pixels() == reference.pc.display().pixels());
}

TEST(NameEntry, CursorGlowsOneStepPerRefresh) {
  FameFixture f;
  std::vector<int> reds;
  f.backend.on_refresh = [&](uint64_t) { reds.push_back(f.pc.display().dac()[255].red); };
  draw_pattern(f.pc);
  f.schedule(typed("ab"), 150, 1);  // keys in a row must not speed the glow up
  f.schedule({enter}, 300);
  EXPECT_EQ(enter_name(f.game, entry_x, entry_y, 199), padded("ab"));
  // Enter comes at refresh 300, so nearly every refresh before it must have left a sample.
  ASSERT_GE(reds.size(), 299u);
  EXPECT_EQ(reds.front(), 0);  // black until the first pass
  // A key that caused an extra step would give a difference of 2, and a missed step a difference
  // of 0.
  for (size_t i = 1; i < reds.size(); ++i)
    ASSERT_EQ(std::abs(reds[i] - reds[i - 1]), 1) << "refresh " << i;
  EXPECT_EQ(*std::max_element(reds.begin(), reds.end()), 63);
  // The first climb from 0 to 63 takes samples 0 to 63; after it the glow swings between 63 and 9
  // and does not return to black.
  EXPECT_EQ(*std::min_element(reds.begin() + 64, reds.end()), 9);
}

// A touch screen's keyboard is opened for the entry and closed after it.
TEST(NameEntry, WantsTypingWhileItLasts) {
  FameFixture f;
  bool wanted_during = true;
  // One refresh without the request turns this false for good.
  f.backend.on_refresh = [&](uint64_t) { wanted_during = wanted_during && f.pc.typing_wanted(); };
  f.schedule(typed("Zed") + enter, 20);
  EXPECT_FALSE(f.pc.typing_wanted());
  EXPECT_EQ(enter_name(f.game, entry_x, entry_y, 199), padded("Zed"));
  EXPECT_TRUE(wanted_during);
  EXPECT_FALSE(f.pc.typing_wanted());
}

}  // namespace
