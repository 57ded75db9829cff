// show_hall_of_fame: the dimmed colours, the backdrop, the rows and the two ways it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "assets/text.h"
#include "halloffame/fame_records.h"
#include "tests/halloffame/fame_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

// Draws the whole hall of fame screen on a test machine and checks its pixels, its palette and how
// long it stays up. The expected backdrop comes from taking the random number the screen itself
// will take and then putting the random state back, so both see the same draw. Text is checked
// against a second, blank fixture used as a mask. The timing tests schedule keys by refresh count
// and compare the returned key and the machine's clock.
int backdrop_sprite_for(Pc& pc, uint32_t state) {
  pc.set_random_state(state);
  const int k = int(std::floor(pc.random_unit() * 12));
  pc.set_random_state(state);
  return k;
}

// Every lit pixel of `text` drawn at (x, y) has `colour` on the screen; returns how many.
int check_text(FameFixture& f, int x, int y, std::string_view text, int colour,
               std::string_view skip_text = {}, int skip_x = 0, int skip_y = 0) {
  // The mask: colour 1 marks pixels the text must light. The skipped text goes on top in colour 2,
  // so pixels it covers are not asked to show the text beneath.
  FameFixture blank;
  draw_text(blank.pc, f.game.assets.font, x, y, text, 1);
  if (!skip_text.empty()) draw_text(blank.pc, f.game.assets.font, skip_x, skip_y, skip_text, 2);
  int lit = 0;
  for (int i = 0; i < screen_width * screen_height; ++i) {
    if (blank.pc.display().pixels()[i] != 1) continue;
    ++lit;
    EXPECT_EQ(f.pc.display().pixels()[i], colour)
        << "pixel " << i % 320 << "," << i / 320 << " of " << text;
  }
  return lit;
}

TEST(FameScreen, DimsTilesAndDrawsEveryRowWithItsShadow) {
  for (uint32_t state : {0u, 1234567u, 9999999u}) {
    FameFixture f;
    const int k = backdrop_sprite_for(f.pc, state);
    const FameTable table = default_fame_table();
    EXPECT_EQ(show_hall_of_fame(f.game, table, 1), 1);

    ASSERT_TRUE(f.game.assets.saved_palette);
    Palette& before = *f.game.assets.saved_palette;
    for (int i = 0; i < 256; ++i) {
      const DacColour c = f.pc.display().dac()[i];
      // Colours 0 to 15 stay as they were; the others lose 24 per channel and stop at 0, so 40
      // becomes 16 and 10 becomes 0.
      const int d = i < 16 ? 0 : 24;
      ASSERT_EQ(c.red, std::max(0, before.red(i) - d)) << i;
      ASSERT_EQ(c.blue, std::max(0, before.blue(i) - d)) << i;
    }

    // The first column of tiles lies clear of any text.
    const auto sprite = f.game.assets.sprite(k);
    // The first element is the width times 8 and the second the height; the pixel bytes start at
    // byte 4, row after row.
    const int w = sprite[0] / 8, h = sprite[1];
    const auto* bytes = reinterpret_cast<const uint8_t*>(sprite.data()) + 4;
    for (int y0 = 1; y0 <= 183; y0 += 14)
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
          ASSERT_EQ(f.pc.get_pixel(1 + c, y0 + r), bytes[r * w + c]) << "state " << state;

    EXPECT_GT(check_text(f, 96, 16, "Invader Hall of Fame", 7), 0);
    // The shadow is the same title one line lower, so only the part the title leaves uncovered
    // must be 19.
    EXPECT_GT(check_text(f, 96, 17, "Invader Hall of Fame", 19, "Invader Hall of Fame", 96, 16), 0);
    const int xs[4] = {28, 46, 101, 248}, colours[4] = {191, 29, 191, 29};
    for (int row = 1; row <= 15; ++row) {
      const FameRecord& r = table[row];
      const std::string_view fields[4] = {field_text(r.rank_label), field_text(r.date),
                                          field_text(r.name), field_text(r.score_text)};
      // Row 1 is at y 35 and row 15 at y 175.
      const int y = 25 + 10 * row;
      for (int i = 0; i < 4; ++i) {
        EXPECT_GT(check_text(f, xs[i], y, fields[i], colours[i]), 0);
        check_text(f, xs[i] - 1, y + 1, fields[i], 19, fields[i], xs[i], y);
      }
    }
  }
}

TEST(FameScreen, ViewEndsWithTheKeyAfterTheScreenIsComplete) {
  FameFixture f;
  f.schedule(typed("q"), 200);
  const double start = f.pc.now_s();
  EXPECT_EQ(show_hall_of_fame(f.game, default_fame_table(), 0), 'q');
  EXPECT_NEAR(f.pc.now_s() - start, 200 / Pc::refresh_hz, 0.05);
}

TEST(FameScreen, ViewEndsByItselfAfter120Seconds) {
  FameFixture f;
  const double start = f.pc.now_s();
  EXPECT_EQ(show_hall_of_fame(f.game, default_fame_table(), 0), 1);
  const double waited = f.pc.now_s() - start;
  EXPECT_GE(waited, 120.0);
  EXPECT_LT(waited, 121.0);
}

TEST(FameScreen, KeysDuringTheFadeAreDropped) {
  FameFixture f;
  // Had this early key been kept, the view would have returned 'a'.
  f.schedule(typed("a"), 2);
  f.schedule(typed("b"), 300);
  EXPECT_EQ(show_hall_of_fame(f.game, default_fame_table(), 0), 'b');
}

}  // namespace
