/*
 * Draws on the emulated 320 by 200 screen and reads single pixels back, so lines, boxes and
 * sprites are judged by what reaches the screen. The Screen tests share a fixture that sets the
 * graphics mode before each test; calls that must be refused are checked by the error text
 * error_of returns. The remaining tests leave that fixture aside: they compare the default colour
 * table with fixed entries, work the random generator's steps out by hand, and hold the clock to
 * within about one timer tick.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include <vector>

#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

// GoogleTest builds a new fixture for each test, so no drawing carries over from one to the next.
// Within a test it does, hence the clear_screen calls between cases.
struct Screen : ::testing::Test {
  TestMachine m;
  void SetUp() override { m.pc.set_graphics_mode(); }
  // Both ends are included: row(5, 10, 25) gives 16 colours, one for each bit of a line style.
  std::vector<int> row(int y, int x0, int x1) {
    std::vector<int> out;
    for (int x = x0; x <= x1; ++x) out.push_back(m.pc.get_pixel(x, y));
    return out;
  }
};

TEST_F(Screen, GetPixelOffTheScreenIsMinusOne) {
  // Each pair breaks a bound by one: 320 and 200 are the first column and row past the edges.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{320, 0}, {-1, 5}, {0, 200}, {-1, -1}})
    EXPECT_EQ(m.pc.get_pixel(x, y), -1) << x << "," << y;
  m.pc.set_pixel(-1, -1, 9);  // ignored, no error
  m.pc.set_pixel(319, 199, 9);
  EXPECT_EQ(m.pc.get_pixel(319, 199), 9);
}

TEST_F(Screen, LineStylesRotateFromBit15) {
  struct Case {
    int x1, x2;
    int16_t style;
    std::vector<int> expected;  // pixels 10..25 on row 5
  };
  // Bit 15 belongs to the leftmost pixel. 0x0F80 is 0000 1111 1000 0000, so four pixels stay
  // black, five are drawn from x = 14 and seven stay black. 0xA000 on a line from 10 to 13 uses
  // just its first four bits, 1010.
  const std::vector<Case> cases = {
      {10, 25, 0x0F80, {0, 0, 0, 0, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0}},
      {25, 10, -1, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      // A reversed line still starts its pattern at the smaller x.
      {25, 10, int16_t(0x8000), {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {10, 13, int16_t(0xA000), {7, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    m.pc.clear_screen();
    m.pc.draw_line(c.x1, 5, c.x2, 5, 7, c.style, LineKind::line);
    EXPECT_EQ(row(5, 10, 25), c.expected) << std::hex << c.style;
  }
}

TEST_F(Screen, LongerLinesRepeatTheStyleAndClipAtTheEdges) {
  // The style has one bit in sixteen, so x = 0 is drawn and the pattern comes round again at x =
  // 16.
  m.pc.draw_line(0, 0, 17, 0, 3, int16_t(0x8000), LineKind::line);
  EXPECT_EQ(m.pc.get_pixel(0, 0), 3);
  EXPECT_EQ(m.pc.get_pixel(16, 0), 3);
  EXPECT_EQ(m.pc.get_pixel(1, 0), 0);
  m.pc.draw_line(310, 199, 330, 199, 4, -1, LineKind::line);
  EXPECT_EQ(m.pc.get_pixel(319, 199), 4);
  m.pc.draw_line(5, 190, 5, 210, 6, -1, LineKind::line);  // vertical past the bottom
  EXPECT_EQ(m.pc.get_pixel(5, 199), 6);
}

TEST_F(Screen, BoxesInEitherCornerOrder) {
  // The loops go one past the corner at 5, so a box a row or column too large would fail.
  m.pc.draw_line(5, 5, 0, 0, 2, -1, LineKind::filled_box);
  for (int y = 0; y <= 6; ++y)
    for (int x = 0; x <= 6; ++x)
      EXPECT_EQ(m.pc.get_pixel(x, y), (x <= 5 && y <= 5) ? 2 : 0) << x << "," << y;
  m.pc.clear_screen();
  m.pc.draw_line(40, 30, 30, 20, 5, -1, LineKind::box);
  EXPECT_EQ(m.pc.get_pixel(30, 20), 5);
  EXPECT_EQ(m.pc.get_pixel(40, 30), 5);
  EXPECT_EQ(m.pc.get_pixel(35, 20), 5);
  EXPECT_EQ(m.pc.get_pixel(35, 25), 0);
  EXPECT_EQ(error_of([&] { m.pc.draw_line(0, 0, 1, 1, 1, -1, LineKind{3}); }),
            "Illegal function call");
}

TEST_F(Screen, SpriteModesAndLimits) {
  // Two header words, then 20 x 14 = 280 pixels of a byte each, and a spare word. The first header
  // word is the width in bits, 20 x 8 = 160. Cut to 100 words, the record has room for 196 pixels,
  // fewer than the header claims.
  std::vector<int16_t> sprite(2 + 280 / 2 + 1, 0);
  sprite[0] = 160;
  sprite[1] = 14;
  auto* bytes = reinterpret_cast<uint8_t*>(sprite.data()) + 4;
  // The width of 20 is a multiple of 5, so every row starts again at colour 0.
  for (int i = 0; i < 280; ++i) bytes[i] = uint8_t(i % 5);  // colour 0 included
  m.pc.draw_line(0, 0, 319, 199, 9, -1, LineKind::filled_box);
  m.pc.put_sprite(300, 186, sprite, PutMode::copy);  // lower-right corner exactly (319, 199)
  EXPECT_EQ(m.pc.get_pixel(300, 186), 0);            // black is not transparent
  EXPECT_EQ(m.pc.get_pixel(301, 186), 1);
  m.pc.put_sprite(10, 10, sprite, PutMode::exclusive_or);
  m.pc.put_sprite(10, 10, sprite, PutMode::exclusive_or);
  EXPECT_EQ(row(10, 10, 29), std::vector<int>(20, 9));  // twice restores the screen
  // Corners as pairs, not a structured binding: clang-tidy's parser cannot capture one.
  for (const auto& at : std::vector<std::pair<int, int>>{{301, 186}, {300, 187}, {-1, 0}, {0, -1}})
    EXPECT_EQ(error_of([&] { m.pc.put_sprite(at.first, at.second, sprite, PutMode::copy); }),
              "Illegal function call")
        << at.first << "," << at.second;
  // A record that claims more pixels than it holds is refused rather than read past.
  EXPECT_EQ(error_of([&] { m.pc.put_sprite(0, 0, std::span(sprite).first(100), PutMode::copy); }),
            "Illegal function call");
}

TEST_F(Screen, AnEmptySpriteHasACornerButNoPixels) {
  struct Case {
    int16_t word0, word1;
    int x, y;
    const char* error;
  };
  // Width word0 / 8 and height word1 of 0 or less: only the lower-right corner is tested.
  for (Case c : {Case{7, 14, 10, 10, ""}, Case{160, 0, 10, 10, ""}, Case{-8, 3, 10, 10, ""},
                 Case{7, 14, 0, 10, "Illegal function call"},
                 Case{160, 0, 10, 0, "Illegal function call"}}) {
    m.pc.clear_screen();
    // The filler would show as colour 9 if even one pixel were drawn. With word0 = 7 the width is
    // 0, so at x = 0 the right corner is 0 + 0 - 1 = -1 and the call is refused; at x = 10 it is 9
    // and passes.
    std::vector<int16_t> sprite(2 + 200, 0x0909);
    sprite[0] = c.word0;
    sprite[1] = c.word1;
    EXPECT_EQ(error_of([&] { m.pc.put_sprite(c.x, c.y, sprite, PutMode::copy); }), c.error)
        << c.word0 << " x " << c.word1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(m.pc.get_pixel(x, y), 0) << c.word0 << " x " << c.word1;
  }
}

TEST_F(Screen, ClippedSpriteDropsWhatIsOffTheScreen) {
  std::vector<int16_t> sprite(2 + 70, 0x0101);
  sprite[0] = 160;
  sprite[1] = 7;
  // Columns 317 to 319 remain of the 20; at x = -3 columns 0 to 16 remain, so 17 must stay black.
  m.pc.put_sprite_clipped(317, 0, sprite, PutMode::copy);
  m.pc.put_sprite_clipped(-3, 0, sprite, PutMode::copy);
  EXPECT_EQ(m.pc.get_pixel(319, 0), 1);
  EXPECT_EQ(m.pc.get_pixel(0, 6), 1);
  EXPECT_EQ(m.pc.get_pixel(17, 0), 0);
}

TEST_F(Screen, GetSpriteWritesTheRecord) {
  m.pc.set_pixel(6, 8, 42);
  std::vector<int16_t> dest(36, -1);
  // The corners come in reverse order. The area is 7 wide and 9 high, so the header reads 56 and
  // 9, and pixel (6, 8) is byte 8 x 7 + 6 = 62 after the four header bytes.
  m.pc.get_sprite(6, 8, 0, 0, dest);
  EXPECT_EQ(dest[0], 56);
  EXPECT_EQ(dest[1], 9);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(dest.data())[4 + 62], 42);
  std::vector<int16_t> small(33);  // 66 bytes, one short
  EXPECT_EQ(error_of([&] { m.pc.get_sprite(0, 0, 6, 8, small); }), "Illegal function call");
  // This record would need 4 + 35 bytes and dest holds 72, so the refusal comes from x = 321, not
  // from lack of room.
  EXPECT_EQ(error_of([&] { m.pc.get_sprite(315, 195, 321, 199, dest); }), "Illegal function call");
}

TEST_F(Screen, PaletteEntriesAndTheDacPorts) {
  // Red is the low byte, green the next, blue the third. Each stops at 63, so 64 is refused below.
  m.pc.set_palette_entry(255, 63 + 256 * 1 + 65536 * 2);
  EXPECT_EQ(m.pc.display().dac()[255], (DacColour{63, 1, 2}));
  EXPECT_EQ(error_of([&] { m.pc.set_palette_entry(1, 64); }), "Illegal function call");
  m.pc.out_port(0x3C8, 254);
  for (int v : {1, 2, 3, 4, 5, 6}) m.pc.out_port(0x3C9, uint8_t(v));  // auto-increment to 255
  EXPECT_EQ(m.pc.display().dac()[254], (DacColour{1, 2, 3}));
  EXPECT_EQ(m.pc.display().dac()[255], (DacColour{4, 5, 6}));
  // Reading back: an index at 0x3C7, then red, green, blue from 0x3C9, on to the next.
  m.pc.out_port(0x3C7, 254);
  std::vector<int> read;
  for (int i = 0; i < 7; ++i) read.push_back(m.pc.in_port(0x3C9));
  EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));  // then register 0, black
}

TEST(DefaultDac, TheStandardSetOfThe256ColourMode) {
  struct Case {
    int index;
    DacColour colour;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},      {6, {42, 21, 0}},    {15, {63, 63, 63}},  // the text colours
      {16, {0, 0, 0}},     {31, {63, 63, 63}},                       // the greys' ends
      {32, {0, 0, 63}},    {33, {16, 0, 63}},   {34, {31, 0, 63}},   {35, {47, 0, 63}},
      {36, {63, 0, 63}},   {37, {63, 0, 47}},   {40, {63, 0, 0}},    {44, {63, 63, 0}},
      {48, {0, 63, 0}},    {52, {0, 63, 63}},   {55, {0, 16, 63}},  // full intensity, full colour
      {56, {31, 31, 63}},  {57, {39, 31, 63}},  {80, {45, 45, 63}},  {81, {49, 45, 63}},
      {104, {0, 0, 28}},   {128, {14, 14, 28}}, {129, {17, 14, 28}}, {152, {20, 20, 28}},
      {176, {0, 0, 16}},   {200, {8, 8, 16}},   {224, {11, 11, 16}}, {227, {15, 11, 16}},
      {247, {11, 12, 16}}, {248, {0, 0, 0}},    {255, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(default_dac_colour(c.index), c.colour) << c.index;
  for (int i = 16; i < 32; ++i) {
    const DacColour g = default_dac_colour(i);
    EXPECT_TRUE(g.red == g.green && g.green == g.blue) << i;
    // Entry 16 has no grey before it: entry 15 is the white of the text colours.
    if (i > 16) {
      EXPECT_GT(g.red, default_dac_colour(i - 1).red) << i;
    }
  }
  // The hue table never repeats a colour.
  std::set<std::tuple<int, int, int>> hues;
  for (int i = 32; i < 248; ++i) {
    const DacColour c = default_dac_colour(i);
    hues.insert({c.red, c.green, c.blue});
  }
  EXPECT_EQ(hues.size(), 216u);
}

TEST(Random, SequenceAndSeed) {
  TestMachine m;
  // From state 0 the product vanishes and the increment 0xC39EC3 = 12820163 is left; the result is
  // the state over 2^24.
  m.pc.set_random_state(0);
  EXPECT_FLOAT_EQ(m.pc.random_unit(), 12820163.0f / 16777216.0f);
  EXPECT_EQ(m.pc.random_state(), 12820163u);
  TestMachine fresh;  // the state at start is 327,680
  // The product needs 64 bits before the mask keeps its low 24.
  const uint32_t expected = uint32_t((327680ull * 0xFD43FD + 0xC39EC3) & 0xFFFFFF);
  EXPECT_FLOAT_EQ(fresh.pc.random_unit(), float(expected) / 16777216.0f);
  // Seeding keeps the low byte and puts bits 32-47 xor 48-63 of the double above it.
  fresh.pc.set_random_state(0x1234AB);
  // 0x0068 xor 0x40E7 is 0x408F, and with the kept byte 0xAB the state becomes 0x408FAB.
  fresh.pc.seed_random(47107.25);  // 0x40E7006800000000
  EXPECT_EQ(fresh.pc.random_state(), ((0x0068u ^ 0x40E7u) << 8) | 0xABu);
}

TEST(Clock, TimeOfDayReading) {
  EXPECT_FLOAT_EQ(Pc::time_of_day_seconds(13, 5, 7, 25), 47107.25f);
  HeadlessBackend backend(47107.25);
  Pc pc(backend, ModuleName::zorbalon, ".");
  const float now = pc.clock_seconds();
  EXPECT_NEAR(now, 47107.25f, 0.06f);  // the tick steps every 55 ms
  idle_s(pc, 1.0);
  EXPECT_NEAR(pc.clock_seconds() - now, 1.0f, 0.06f);
}

}  // namespace
