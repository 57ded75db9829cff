// The four support files as the build ships them: their containers and what the game
// relies on in each.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "assets/assets.h"
#include "assets/memory_image.h"
#include "assets/text.h"
#include "tests/support/test_machine.h"

namespace {

std::vector<uint8_t> shipped(const std::string& name) {
  std::ifstream in(game_dir() / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int16_t> shipped_words(const std::string& name) {
  return bytes_to_words(decode_memory_image(shipped(name)).data);
}

struct Sheet {
  std::vector<int16_t> words;
  // Pixel bytes of sprite k at 20 x 14, 143 words a sprite.
  std::vector<uint8_t> pixels(int k) const {
    std::vector<uint8_t> bytes = words_to_bytes(std::span(words).subspan(k * 143, 143));
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 4 + 280);
  }
};

}  // namespace

TEST(BuiltFiles, AreWholeMemoryImagesOfTheirSizes) {
  struct Case {
    const char* name;
    size_t size;
  } cases[] = {
      {"default.pal", 1543}, {"zorbalon.fnt", 8967}, {"zorbalon.img", 12877}, {"VINTO.IMG", 12877}};
  for (const Case& c : cases) {
    std::vector<uint8_t> file = shipped(c.name);
    ASSERT_EQ(file.size(), c.size) << c.name;
    EXPECT_EQ(file[0], 0xFD) << c.name;
    EXPECT_EQ(file[5] | (file[6] << 8), int(c.size - 7)) << c.name;
  }
}

TEST(BuiltFiles, ThePaletteGivesEveryNamedIndexAColourThatShowsOnBlack) {
  std::vector<int16_t> p = shipped_words("default.pal");
  ASSERT_EQ(p.size(), 768u);
  EXPECT_EQ(p[0] + p[1] + p[2], 0) << "entry 0 is the background";
  std::set<std::array<int16_t, 3>> colours;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) ASSERT_TRUE(p[i * 3 + c] >= 0 && p[i * 3 + c] <= 63) << i;
    colours.insert({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
  }
  EXPECT_EQ(colours.size(), 256u) << "a sheet saved as RGB must map back to one index a colour";
  auto brightest = [&](int i) { return std::max({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}); };
  // Text colours, bombs, the shot's ramp; 29 and 191 must still read after the 24-level dimming.
  for (int i : {7, 138, 154, 155, 170, 187, 190, 199, 180, 184}) EXPECT_GE(brightest(i), 34) << i;
  for (int i : {29, 191}) EXPECT_GE(brightest(i) - 24, 30) << i;
  for (int i = 48; i <= 63; ++i) EXPECT_GE(brightest(i), 58) << i;
  EXPECT_LT(brightest(19), brightest(7) / 2) << "the caption's shadow is dark";
  EXPECT_LT(brightest(177), brightest(180)) << "dark bevel below the panel";
  EXPECT_GT(brightest(184), brightest(180)) << "light bevel above the panel";
}

TEST(BuiltFiles, TheFontCoversThePrintableCodesWithinTheirAdvances) {
  std::vector<int16_t> cells = shipped_words("zorbalon.fnt");
  ASSERT_EQ(cells.size(), 4480u);
  for (int code = 0; code < 128; ++code) {
    int lit = 0;
    for (int column = 0; column < 5; ++column)
      for (int row = 0; row < 7; ++row) {
        int16_t cell = cells[code + 128 * column + 640 * row];
        ASSERT_TRUE(cell == 0 || cell == 1) << code;
        if (cell == 1) {
          ++lit;
          // One blank column is left before the next glyph.
          EXPECT_LE(column, text_advance(uint8_t(code)) - 2) << char(code);
        }
      }
    bool printable = code > 32 && code < 127;
    EXPECT_EQ(lit > 0, printable) << code;
  }
}

TEST(BuiltFiles, BothImageSetsDrawEveryRole) {
  for (const char* name : {"zorbalon.img", "VINTO.IMG"}) {
    SCOPED_TRACE(name);
    Sheet sheet{shipped_words(name)};
    ASSERT_EQ(sheet.words.size(), size_t(sheet_capacity_words));
    for (int k = 0; k < 45; ++k) {
      EXPECT_EQ(sheet.words[k * 143], 160) << k;
      EXPECT_EQ(sheet.words[k * 143 + 1], 14) << k;
      // Sprite colours keep clear of the title's fading block 140-187 and the cursor's 255.
      std::vector<uint8_t> pixels = sheet.pixels(k);
      auto stray = std::find_if(pixels.begin(), pixels.end(), [](uint8_t c) {
        return !(c == 0 || (c >= 16 && c <= 139) || (c >= 188 && c <= 254));
      });
      EXPECT_EQ(stray, pixels.end()) << "sprite " << k << " uses colour " << int(*stray);
    }
    auto blank = [](const std::vector<uint8_t>& pixels) {
      return std::all_of(pixels.begin(), pixels.end(), [](uint8_t c) { return c == 0; });
    };
    EXPECT_TRUE(blank(sheet.pixels(20)));
    // Animated pairs show two different pictures; every drawn role has a picture.
    for (int k : {0, 2, 4, 6, 8, 10, 14}) EXPECT_NE(sheet.pixels(k), sheet.pixels(k + 1)) << k;
    for (int k = 0; k < 40; ++k) {
      if (k == 20) continue;
      EXPECT_FALSE(blank(sheet.pixels(k))) << k;
    }
    for (int k = 24; k < 29; ++k) EXPECT_NE(sheet.pixels(k), sheet.pixels(29)) << k;
    std::set<std::vector<uint8_t>> digits;
    for (int k = 30; k < 40; ++k) digits.insert(sheet.pixels(k));
    EXPECT_EQ(digits.size(), 10u);
    // Bunkers stand on two feet with an arch between: a shot fired from the cannon's start
    // (x 231, column 11 of bunker 3) is first drawn over their two bottom rows, so those are
    // open across the middle, and it meets material higher up. The cannon's top two rows are
    // clear where the shot is drawn over them (its column 10).
    for (int k = 21; k <= 23; ++k) {
      std::vector<uint8_t> pixels = sheet.pixels(k);
      for (int y : {12, 13}) {
        for (int x : {0, 1, 18, 19})
          EXPECT_NE(pixels[y * 20 + x], 0) << k << " foot " << x << "," << y;
        for (int x = 8; x <= 11; ++x)
          EXPECT_EQ(pixels[y * 20 + x], 0) << k << " arch " << x << "," << y;
      }
      bool roof = false;
      for (int y = 0; y < 12; ++y) roof = roof || pixels[y * 20 + 11] != 0;
      EXPECT_TRUE(roof) << k;
    }
    for (int k : {14, 15})
      for (int y : {0, 1}) EXPECT_EQ(sheet.pixels(k)[y * 20 + 10], 0) << k;
  }
}
