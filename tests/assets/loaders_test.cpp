// The memory-image loader and start-up's loading of the palette, font and sprite sheet.
#include <gtest/gtest.h>

#include <string>

#include "assets/loaders.h"
#include "assets/memory_image.h"
#include "pc/pc.h"
#include "tests/support/test_machine.h"

namespace {

// Builds small memory-image files in a test machine's folder and checks what loading makes of
// them: byte order, partial fills, refusals and their messages. A file is seven header bytes, with
// the data length low byte first in the last two, followed by the data. Tests write such a file,
// then load it straight through the Pc or by way of load_palette and load_sprite_sheet. The
// palette tests follow the loaded values on into the DAC, and the sprite tests into the geometry
// worked out from the sheet's first two words.
std::string image_file(const std::string& data, int length_field) {
  std::string file = {char(0xFD), 0, 0, 0, 0, char(length_field & 0xFF), char(length_field >> 8)};
  return file + data;
}

// Announces exactly the bytes it holds. The other overload lets the two disagree, which the
// cut-short case needs.
std::string image_file(const std::string& data) { return image_file(data, int(data.size())); }

// The error report's message for loading `name` into a 4-word array, or "" if it loaded.
std::string load_message(TestMachine& m, const std::string& name) {
  // Four words take 8 bytes, so 8 is the longest data length that can load here.
  std::array<int16_t, 4> dest{};
  try {
    m.pc.load_image_file(name, dest);
  } catch (const ProgramError& error) {
    return error.what();
  }
  return "";
}

}  // namespace

TEST(LoadImageFile, CopiesTheDataBytesLittleEndianAndLeavesTheRestAlone) {
  TestMachine m;
  // Any signature loads; odd lengths fill the low byte of the last word only.
  std::string file = image_file("\x01\x02\x03");
  file[0] = 'X';
  m.write_file("ODD.BIN", file + "trailing bytes are never read");
  std::array<int16_t, 4> dest = {-1, -1, -1, -1};
  m.pc.load_image_file("odd.bin", dest);
  EXPECT_EQ(uint16_t(dest[0]), 0x0201);
  // Word 1 was 0xFFFF. The lone third byte, 0x03, replaces its low half and the high half stays.
  EXPECT_EQ(uint16_t(dest[1]), 0xFF03);
  EXPECT_EQ(dest[2], -1);
  EXPECT_EQ(dest[3], -1);
}

TEST(LoadImageFile, RefusesWhatWouldOverrunOrIsCutShortOrMissing) {
  TestMachine m;
  m.write_file("LONG.PAL", image_file(std::string(9, 'x')));    // 9 bytes into 8
  m.write_file("CUT.FNT", image_file(std::string(4, 'x'), 6));  // announces 6, holds 4
  m.write_file("HEAD.IMG", "\xFD\x00\x00");                     // not even a header
  m.write_file("FULL.BIN", image_file(std::string(8, 'x')));    // exactly fits
  // The files were written under upper-case names and are asked for in lower case, so finding them
  // must not depend on case. The two length messages carry the name in upper case.
  struct Case {
    const char* name;
    std::string message;
  } cases[] = {
      {"long.pal", "Bad file length: LONG.PAL"}, {"cut.fnt", "File too short: CUT.FNT"},
      {"head.img", "File too short: HEAD.IMG"},  {"nothere.pal", "File not found"},
      {"nodir/full.bin", "Path not found"},      {"full.bin", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(load_message(m, c.name), c.message) << c.name;

  // A refused file leaves the destination as it was.
  std::array<int16_t, 4> dest = {7, 7, 7, 7};
  // The 4 bytes present would have filled two words. That both keep their 7 shows the length is
  // checked before anything is copied.
  EXPECT_THROW(m.pc.load_image_file("cut.fnt", dest), ProgramError);
  EXPECT_EQ(dest, (std::array<int16_t, 4>{7, 7, 7, 7}));
}

TEST(LoadPalette, FillsAllEntriesAndGoesToTheDacInOneBurst) {
  TestMachine m;
  std::vector<int16_t> words(768);
  // Stepping by 7 modulo 64 gives neighbouring components different values, so a swapped or
  // shifted component shows up. Entry n has its red at word 3n: 765 for entry 255.
  for (int i = 0; i < 768; ++i) words[i] = int16_t((i * 7) % 64);
  std::vector<uint8_t> bytes = words_to_bytes(words);
  m.write_file("default.pal", image_file(std::string(bytes.begin(), bytes.end())));
  Assets assets;
  load_palette(m.pc, assets);
  EXPECT_EQ(assets.palette.red(255), words[765]);
  EXPECT_EQ(assets.palette.green(1), words[4]);
  m.pc.set_graphics_mode();
  send_palette_to_dac(m.pc, assets.palette);
  for (int i = 0; i < 256; ++i) {
    DacColour c = m.pc.display().dac()[i];
    ASSERT_EQ(c.red, words[i * 3]) << i;
    ASSERT_EQ(c.green, words[i * 3 + 1]) << i;
    ASSERT_EQ(c.blue, words[i * 3 + 2]) << i;
  }
}

TEST(LoadPalette, AShortFileLeavesTheScreenModesColoursInTheRest) {
  // No entries, some, and all but the last one.
  for (int entries : {0, 16, 255}) {
    TestMachine m;
    std::string data;
    // Each component is a little-endian word, so its value is followed by a zero high byte and an
    // entry takes 6 bytes.
    for (int i = 0; i < entries * 3; ++i) data += {char(i % 64), 0};
    m.write_file("default.pal", image_file(data));
    m.pc.set_graphics_mode();
    Assets assets;
    assets.palette.components.fill(-1);  // what an earlier start left must not matter
    load_palette(m.pc, assets);
    send_palette_to_dac(m.pc, assets.palette);
    for (int i = 0; i < 256; ++i) {
      // The values run on across entries and wrap at 64: entry 21 is 63, 0, 1.
      const DacColour want = i < entries ? DacColour{uint8_t(i * 3 % 64), uint8_t((i * 3 + 1) % 64),
                                                     uint8_t((i * 3 + 2) % 64)}
                                         : default_dac_colour(i);
      ASSERT_EQ(m.pc.display().dac()[i], want) << entries << " entries, register " << i;
    }
  }
}

TEST(SpriteGeometry, FollowsSpriteZerosHeader) {
  // Width is word 0 divided by 8. The word count is half the header and pixel bytes, rounded down,
  // plus one: 120 and 7 give 15 x 7 = 105 bytes, 109 with the header, so 54 + 1 = 55.
  struct Case {
    int16_t word0, word1;
    int width, height, words;
    bool fits;
  } cases[] = {
      {160, 14, 20, 14, 143, true},  // the shipped size: 140 pixel words, 2 header, 1 padding
      {120, 7, 15, 7, 55, true},     // 105 pixel bytes: 4 header bytes and 1 of padding
      {167, 14, 20, 14, 143, true},  // word 0 is divided down
      {176, 14, 22, 14, 157, true},
      {176, 15, 22, 15, 168, false},  // sprite 39 would end past the sheet
      {0, 0, 0, 0, 3, false},
      {160, 0, 20, 0, 3, false},
      {-160, -14, -20, -14, 143, false},
  };
  // Two negative sides multiply to a positive 280 and give the usual 143 words, so the fit check
  // cannot go by the word count alone.
  for (const Case& c : cases) {
    SpriteGeometry g = sprite_geometry(c.word0, c.word1);
    EXPECT_EQ(g.width, c.width) << c.word0;
    EXPECT_EQ(g.height, c.height) << c.word0;
    EXPECT_EQ(g.words, c.words) << c.word0;
    EXPECT_EQ(sprite_geometry_fits(g), c.fits) << c.word0 << " x " << c.word1;
  }
}

TEST(LoadSpriteSheet, TheShippedSetGivesTheGameItsGeometry) {
  TestMachine m;
  copy_game_folder(m.dir);
  Assets assets;
  load_sprite_sheet(m.pc, assets, "zorbalon.img");
  EXPECT_EQ(assets.sprite_width, 20);
  EXPECT_EQ(assets.sprite_height, 14);
  // Sprites lie end to end at this spacing, which puts sprite 39 at 39 x 143 = 5,577.
  EXPECT_EQ(assets.sprite_words, 143);
  // Sprite 39 (digit 9) starts at word 5,577 with its own header.
  EXPECT_EQ(assets.sprite(39).data(), assets.sheet.words.data() + 5577);
  EXPECT_EQ(assets.sprite(39)[0], 160);
  EXPECT_EQ(assets.sprite(39)[1], 14);
}

TEST(LoadSpriteSheet, AShortSetLoadsItsOwnLengthOnly) {
  TestMachine m;
  std::string sprite0 = {char(120), 0, 7, 0};  // 15 x 7
  // 4 header bytes and 106 more make 110 bytes, or 55 words: exactly one sprite of this size.
  m.write_file("SMALL.IMG", image_file(sprite0 + std::string(106, '\x05')));
  Assets assets;
  assets.sheet.words.fill(-2);
  load_sprite_sheet(m.pc, assets, "small.img");
  EXPECT_EQ(assets.sprite_words, 55);
  EXPECT_EQ(assets.sheet.words[2], 0x0505);
  // Word 55 is the first one after the file's data and still holds the filler.
  EXPECT_EQ(assets.sheet.words[55], -2);
  EXPECT_EQ(assets.sheet.words.size(), size_t(sheet_capacity_words));
}

TEST(LoadSpriteSheet, RefusesASetWhoseSpritesCannotAllLieInTheSheet) {
  TestMachine m;
  struct Case {
    const char* name;
    std::string header;
  } cases[] = {
      {"EMPTY.IMG", std::string(4, '\0')},
      {"HUGE.IMG", std::string{char(176), 0, 15, 0}},  // 22 x 15: sprite 39 ends past word 6,435
  };
  for (const Case& c : cases) {
    // The bytes after the header are alike in both files, so the refusal rests on sprite 0's
    // header.
    m.write_file(c.name, image_file(c.header + std::string(100, '\0')));
    Assets assets;
    try {
      load_sprite_sheet(m.pc, assets, c.name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const ProgramError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Bad sprite size in image set: ") + c.name);
    }
    // A refused set must not leave its geometry behind, which would be 3 words for the empty
    // header and 168 for the huge one.
    EXPECT_EQ(assets.sprite_words, 0) << c.name;
  }
}
