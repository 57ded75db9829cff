// Fades over the Palette and the DAC, and the single register write of name entry.
#include <gtest/gtest.h>

#include "assets/palette_fade.h"
#include "pc/pc.h"
#include "services/delay.h"
#include "services/keys.h"
#include "tests/support/driven_routines.h"
#include "tests/support/test_machine.h"

namespace {

// Runs fades over a known palette in graphics mode and checks the palette, the DAC, the saved copy
// and the waiting keys afterwards. The fixture fills the palette but does not send it, so a DAC
// register shows a palette colour once a fade has written it. A fade takes the first and last
// entry, a step count and a direction, 0 for out and 1 for in. Fading out saves the palette and
// fading in climbs back towards that copy, so the order matters.
struct FadeMachine : TestMachine {
  Assets assets;
  FadeMachine() {
    pc.set_graphics_mode();
    delay_ms(pc, 500);  // the first delay only calibrates
    for (int i = 0; i < 256; ++i) {
      assets.palette.red(i) = int16_t(i % 64);
      assets.palette.green(i) = int16_t((i * 5) % 64);
      assets.palette.blue(i) = int16_t(63 - i % 64);
    }
  }
  DacColour dac(int i) { return pc.display().dac()[i]; }
};

}  // namespace

TEST(FadePalette, OutThenInRestoresTheRangeExactly) {
  FadeMachine m;
  Palette before = m.assets.palette;
  fade_palette(m.pc, m.assets, 140, 187, 60, 0);
  // 60 steps make 61 passes of one level each: 63 ends at 2, and anything up to 61 ends at 0.
  for (int i = 140; i <= 187; ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(m.assets.palette.components[i * 3 + c],
                std::max(0, before.components[i * 3 + c] - 61));
  // A component that had reached 0 early climbs back to its saved value and then waits there, so
  // the same step count restores dark and bright ones alike.
  fade_palette(m.pc, m.assets, 140, 187, 60, 1);
  EXPECT_EQ(m.assets.palette.components, before.components);
  EXPECT_EQ(m.dac(150).red, before.red(150));
  EXPECT_EQ(m.dac(150).blue, before.blue(150));
}

TEST(FadePalette, StepsDownOneLevelAPassAndNeverBelowZero) {
  FadeMachine m;
  // The pass count is one more than the steps: 23 steps take 30 down to 6, and 0 steps still take
  // off one level.
  struct Case {
    int steps;
    std::array<int16_t, 3> from, to;
  } cases[] = {
      {60, {63, 63, 63}, {2, 2, 2}},
      {60, {10, 0, 5}, {0, 0, 0}},
      {23, {63, 30, 20}, {39, 6, 0}},
      {0, {1, 2, 3}, {0, 1, 2}},
  };
  // The machine is shared between the cases, so each one sets all three components afresh.
  for (const Case& c : cases) {
    m.assets.palette.red(154) = c.from[0];
    m.assets.palette.green(154) = c.from[1];
    m.assets.palette.blue(154) = c.from[2];
    fade_palette(m.pc, m.assets, 154, 154, c.steps, 0);
    EXPECT_EQ(m.assets.palette.red(154), c.to[0]) << c.steps;
    EXPECT_EQ(m.assets.palette.green(154), c.to[1]) << c.steps;
    EXPECT_EQ(m.assets.palette.blue(154), c.to[2]) << c.steps;
    EXPECT_EQ(m.dac(154).red, c.to[0]);
    EXPECT_EQ(m.dac(154).blue, c.to[2]);
  }
}

TEST(FadePalette, LeavesEntriesOutsideTheRangeAloneInPaletteAndDac) {
  FadeMachine m;
  Palette before = m.assets.palette;
  // The neighbours get DAC colours that differ from their palette entries, so a fade that wrote
  // one register too many would show.
  m.pc.display().set_dac(153, {1, 2, 3});
  m.pc.display().set_dac(156, {4, 5, 6});
  fade_palette(m.pc, m.assets, 154, 155, 10, 0);
  for (int i : {0, 153, 156, 255}) {
    EXPECT_EQ(m.assets.palette.red(i), before.red(i)) << i;
    EXPECT_EQ(m.assets.palette.green(i), before.green(i)) << i;
  }
  EXPECT_EQ(m.dac(153).green, 2);
  EXPECT_EQ(m.dac(156).blue, 6);
  // Every fade-out saves the whole palette as it was before it.
  ASSERT_TRUE(m.assets.saved_palette);
  EXPECT_EQ(m.assets.saved_palette->components, before.components);
}

TEST(FadePalette, FadeInMovesOnlyTowardsTheSavedColoursAndNeedsThem) {
  FadeMachine m;
  Palette before = m.assets.palette;
  fade_palette(m.pc, m.assets, 16, 255, 23, 1);  // nothing saved yet: nothing happens
  EXPECT_FALSE(m.assets.saved_palette);
  EXPECT_EQ(m.assets.palette.components, before.components);

  fade_palette(m.pc, m.assets, 10, 10, 5, 0);
  m.assets.palette.red(10) = 63;  // above its saved value: left alone
  m.assets.palette.green(10) = 0;
  // Three passes lift green from 0 to 3, well short of its saved 50.
  fade_palette(m.pc, m.assets, 10, 10, 2, 1);
  EXPECT_EQ(m.assets.palette.red(10), 63);
  EXPECT_EQ(m.assets.palette.green(10), std::min<int>(before.green(10), 3));
}

TEST(FadePalette, AKeyPressedDuringAFadeIsLost) {
  FadeMachine m;
  uint64_t now = m.backend.refreshes_passed();
  // The press and its release both fall inside the fade, so no key is still held down when it
  // ends.
  m.backend.schedule(now + 10, KeyEvent{0x1E, false, true, 'a'});
  m.backend.schedule(now + 11, KeyEvent{0x1E, false, false, 'a'});
  double start = m.pc.now_s();
  fade_palette(m.pc, m.assets, 140, 187, 60, 0);
  EXPECT_GT(m.pc.now_s() - start, 0.6) << "61 passes of 10 ms";
  EXPECT_GT(m.backend.refreshes_passed(), now + 11) << "the key came while the fade ran";
  EXPECT_EQ(poll_key(m.pc), 0);
}

TEST(WriteDacRegister, SetsTheRegisterButNotThePalette) {
  FadeMachine m;
  // A value unlike the one written shows that register and palette may differ after the call.
  m.assets.palette.red(255) = 40;
  write_dac_register(m.pc, 255, 0, 0, 0);
  EXPECT_EQ(m.dac(255).red, 0);
  EXPECT_EQ(m.assets.palette.red(255), 40);
  write_dac_register(m.pc, 7, 63, 31, 1);
  EXPECT_EQ(m.dac(7).red, 63);
  EXPECT_EQ(m.dac(7).green, 31);
  EXPECT_EQ(m.dac(7).blue, 1);
}

TEST(FadePalette, ARangeOutsideThePaletteIsASubscriptError) {
  struct Case {
    int first, last, direction;
  };
  for (Case c : {Case{250, 256, 0}, Case{-1, 3, 0}, Case{200, 300, 1}}) {
    FadeMachine m;
    fade_palette(m.pc, m.assets, 0, 0, 0, 0);  // a saved copy exists, so a fade-in would run
    // Taken after the set-up fade, which has already lowered entry 0 by one level.
    const Palette before = m.assets.palette;
    try {
      fade_palette(m.pc, m.assets, c.first, c.last, 3, c.direction);
      ADD_FAILURE() << c.first << "-" << c.last << " returned";
    } catch (const ProgramError& e) {
      EXPECT_STREQ(e.what(), "Subscript out of range");
    }
    // Entries 250 to 255 are valid, yet they must not change either: the whole range has to be
    // checked before the first step.
    EXPECT_EQ(m.assets.palette.components, before.components) << c.first << "-" << c.last;
  }
}
