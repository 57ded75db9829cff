// The title screen in scripted runs: the march step by step, the fades and their order,
// the cut-short march, the pair chosen from the random state, and the attract loop.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "assets/text.h"
#include "screens/screens.h"
#include "screens/title_texts.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

// The pair the title's rule picks from a random state, by the generator's own formula.
int pair_for_state(uint32_t state) {
  for (int k = 0; k <= 6; k += 2) {
    state = (state * 16598013u + 12820163u) & 0xFFFFFF;
    const float r = float(state) / 16777216.0f;
    if (int(std::floor(r * 11.0f)) == 5) return k;
  }
  return 8;
}

uint32_t state_giving_pair(int k) {
  for (uint32_t s = 1;; ++s)
    if (pair_for_state(s) == k) return s;
}

class TitleTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    load_assets();
    original = game.assets.palette;
  }
  Palette original;  // the fades work on the game's copy in place
  // Faded out, or within a few passes of it: every component near max(0, c - 61).
  bool dark(int index) {
    const DacColour c = m.pc.display().dac()[index];
    auto near_floor = [](int now, int full) { return now <= std::max(0, full - 61) + 3; };
    return near_floor(c.red, original.red(index)) && near_floor(c.green, original.green(index)) &&
           near_floor(c.blue, original.blue(index));
  }
  bool dac_as_palette(int first, int last) {
    for (int i = first; i <= last; ++i) {
      const DacColour c = m.pc.display().dac()[i];
      if (c.red != original.red(i) || c.green != original.green(i) || c.blue != original.blue(i))
        return false;
    }
    return true;
  }
  // The finished title as it should stand: invader k at 95, the caption, credits, instructions.
  Screen expected_title(int sprite) {
    TestMachine ref;
    ref.pc.set_graphics_mode();
    ref.pc.put_sprite(95, 90, game.assets.sprite(sprite), PutMode::copy);
    draw_text(ref.pc, game.assets.font, 115, 90, "Zorbalon Ver 1.0", 155);
    for (const auto& line : title_credits)
      draw_text(ref.pc, game.assets.font, line.x, line.y, line.text, line.colour);
    for (const auto& line : title_instructions)
      draw_text(ref.pc, game.assets.font, line.x, line.y, line.text, line.colour);
    return ref.pc.display().pixels();
  }
};

TEST_F(TitleTest, MarchTakes206StepsThenFadesInCreditsAndInstructions) {
  m.pc.set_random_state(state_giving_pair(8));
  const uint64_t start = now_refresh();
  const uint64_t key_refresh = start + 206 + 600;
  key_at(key_refresh, keys::space);

  int steps_seen = 0;
  bool palette_kept_in_march = true, wrapped = false;
  int dark_155 = 0, dark_154 = 0;
  bool was_dark_155 = false, was_dark_154 = false;
  std::optional<int> credits_dark, instructions_episode;
  bool ship_flew = false;
  each_refresh([&](uint64_t r) {
    const Screen& s = screen();
    const int step = int(r - start);
    if (step >= 1 && step <= 206) {
      const int x = 301 - step;
      const int frame = ((step + 4) / 6) % 2;
      if (sprite_shown(s, 8 + frame, x, 90)) ++steps_seen;
      palette_kept_in_march = palette_kept_in_march && dac_as_palette(140, 187);
      // the name trails at x + 20 and never wraps onto the left of the screen
      if (count_colour(s, 155, 0, 89, std::min(x - 1, 60), 100) > 0) wrapped = true;
    }
    if (dark(155) && !was_dark_155) ++dark_155;
    if (dark(154) && !was_dark_154) ++dark_154;
    was_dark_155 = dark(155);
    was_dark_154 = dark(154);
    if (!credits_dark && count_colour(s, 187, 0, 128, 319, 150) > 0) credits_dark = dark(187);
    if (!instructions_episode && count_colour(s, 154, 0, 48, 319, 70) > 0)
      instructions_episode = dark(154) ? dark_154 : 0;
    if (game.field.ship_active == 1) ship_flew = true;
  });
  title_screen(game);

  EXPECT_EQ(steps_seen, 206) << "one step per refresh, x = 300 down to 95, frames flipping";
  EXPECT_TRUE(palette_kept_in_march);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(dark_155, 1) << "title and credit colours fade once";
  EXPECT_EQ(dark_154, 2) << "the instruction colour fades with the credits, then alone";
  ASSERT_TRUE(credits_dark.has_value());
  EXPECT_TRUE(*credits_dark) << "credits are drawn while their colours are faded out";
  ASSERT_TRUE(instructions_episode.has_value());
  EXPECT_EQ(*instructions_episode, 2) << "instructions are drawn in the second fade of 154";
  EXPECT_TRUE(dac_as_palette(140, 187)) << "every fade-out is followed by its fade-in";
  EXPECT_TRUE(ship_flew) << "slot 3 at 5 s starts a pass in the attract loop";
  EXPECT_GE(now_refresh(), key_refresh);
  EXPECT_EQ(count_colour(screen(), 0), screen_width * screen_height) << "cleared at the end";
  EXPECT_EQ(game.last_key, 0) << "the key that leaves the attract loop is not kept";
}

TEST_F(TitleTest, KeyInTheMarchShowsAllAtOnceAndASecondKeyLeaves) {
  m.pc.set_random_state(state_giving_pair(8));
  const uint64_t start = now_refresh();
  key_at(start + 50, keys::a);
  key_at(start + 300, keys::esc);
  bool faded = false;
  std::optional<Screen> after_key;
  each_refresh([&](uint64_t r) {
    if (!dac_as_palette(140, 187)) faded = true;
    if (r == start + 51) after_key = screen();
  });
  title_screen(game);

  EXPECT_FALSE(faded) << "no fades after a key in the march";
  EXPECT_GE(now_refresh(), start + 300) << "the march's key does not leave the screen";
  EXPECT_LE(now_refresh(), start + 302);
  EXPECT_EQ(game.last_key, 'a');
  ASSERT_TRUE(after_key.has_value());
  // The march stopped at step 51, whose frame is B (flipped at step 50), and jumped to 95.
  EXPECT_TRUE(*after_key == expected_title(9));
}

TEST_F(TitleTest, PairFollowsTheRandomState) {
  for (int k : {0, 2, 4, 6, 8}) {
    TestMachine fresh;
    limit_run(fresh);
    fresh.pc.set_graphics_mode();
    Game g(fresh.pc);
    g.assets = game.assets;
    interval_elapsed(g, 6, SLOT_SENTINEL);
    fresh.pc.set_random_state(state_giving_pair(k));
    fresh.press(scan::space, ' ');  // cuts the march at its first step
    fresh.press(scan::space, ' ');  // leaves the attract loop
    std::optional<Screen> shown;
    fresh.backend.on_refresh = [&](uint64_t) {
      if (!shown) shown = fresh.pc.display().pixels();
    };
    title_screen(g);
    ASSERT_TRUE(shown.has_value()) << k;
    EXPECT_TRUE(*shown == expected_title(k)) << "pair " << k;
  }
}

TEST(TitleTexts, CreditsAndNoticeAreCentred) {
  for (const auto& line : title_credits) {
    const double centre = line.x + text_width(line.text) / 2.0;
    EXPECT_NEAR(centre, 162.0, 1.0) << line.text;
  }
}

}  // namespace
