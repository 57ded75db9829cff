// The music-string language: strings and the queue entries they make.
#include "devices/music_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seam/errors.h"

namespace {

struct Collect final : NoteSink {
  std::vector<NoteEntry> entries;
  void note(const NoteEntry& e) override { entries.push_back(e); }
};

// A compact picture of the entries: "110:15 r1" for a 15-tick tone of 110 Hz and a 1-tick rest.
std::string describe(const std::vector<NoteEntry>& entries) {
  std::string s;
  for (const NoteEntry& e : entries) {
    if (!s.empty()) s += ' ';
    s += e.is_tone ? std::to_string(e.frequency_hz) + ":" + std::to_string(e.ticks)
                   : "r" + std::to_string(e.ticks);
  }
  return s;
}

std::string parse(const std::string& text, MusicState& state) {
  Collect sink;
  parse_music(text, state, sink);
  return describe(sink.entries);
}

std::string parse(const std::string& text) {
  MusicState state;
  return parse(text, state);
}

struct Case {
  const char* text;
  const char* entries;
};

TEST(MusicParser, StringsGiveTheirEntries) {
  const Case cases[] = {
      {"MB O0 L64 A B C", "110:15 r1 123:15 r1 65:15 r1"},
      {"MBO0L64ABC", "110:15 r1 123:15 r1 65:15 r1"},
      {"O2 A", "440:262 r37"},  // default length 4 at tempo 120: u = 200
      {"O1L20G", "196:52 r7"},
      {"o1l20g", "196:52 r7"},
      {"O1L20G ", "196:52 r7"},
      {"O1\tL20\t G", "196:52 r7"},
      {"O0L30C", "65:33 r4"},
      {"O0L40C", "65:25 r3"},
      // Every letter of octaves 0 to 2.
      {"O0L64CDEFGAB", "65:15 r1 73:15 r1 82:15 r1 87:15 r1 98:15 r1 110:15 r1 123:15 r1"},
      {"O1L64CDEFGAB", "131:15 r1 147:15 r1 165:15 r1 175:15 r1 196:15 r1 220:15 r1 247:15 r1"},
      {"O2L64CDEFGAB", "262:15 r1 294:15 r1 330:15 r1 349:15 r1 392:15 r1 440:15 r1 494:15 r1"},
      {"O6L64C", "4186:15 r1"},
      // Accidentals, a note's own length, dots.
      {"O2L64C#D-D+A-", "277:15 r1 277:15 r1 311:15 r1 415:15 r1"},
      {"O2A8L64A", "440:130 r18 440:15 r1"},
      {"O2L4A.", "440:393 r55"},   // u 200 + 100
      {"O2L4A..", "440:459 r64"},  // u 200 + 100 + 50
      // Numbers keep only their low 8 bits: 258 is 2, 320 is 64.
      {"O258 L320 A", "440:15 r1"},
      {"O00002L00064A", "440:15 r1"},
      // Note numbers: 0 rests at the current length; 34 is A of octave 2.
      {"L64N34N0N1", "440:15 r1 r18 65:15 r1"},
      // Pauses, tempo, octave steps (held within 0 to 6).
      {"L64P64", "r18"},
      {"P4", "r300"},
      {"T255L64O2A", "440:6"},  // u = 5: 4 units sound, none rest
      {"T32L1O2A", "440:3937 r562"},
      {"O0<L64C>C", "65:15 r1 131:15 r1"},
      {"O6>L64C", "4186:15 r1"},
      // Articulation.
      {"MSL64O2A", "440:13 r4"},
      {"MLL64O2A", "440:18"},
      {"MLMNL64O2A", "440:15 r1"},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.text), c.entries) << '"' << c.text << '"';
  }
}

TEST(MusicParser, SettingsLastFromOneStringToTheNext) {
  MusicState state;
  EXPECT_EQ(parse("MBO1L20", state), "");
  EXPECT_TRUE(state.background);
  EXPECT_EQ(parse("G", state), "196:52 r7");
  EXPECT_EQ(parse("MF", state), "");
  EXPECT_FALSE(state.background);
  EXPECT_EQ(state.octave, 1);
  EXPECT_EQ(state.length, 20);
}

TEST(MusicParser, IllegalStringsEndTheProgram) {
  const char* bad[] = {"O7", "L65", "L0",  "B#",   "C-",  "E#",  "E+",  "F-",       "O",
                       "L",  "LX",  "T31", "T256", "P0",  "P65", "N85", "A65",      "A0",
                       "H",  "X",   "MX",  "M",    "O 2", "#",   "1",   "O2A123456"};
  for (const char* text : bad) {
    MusicState state;
    try {
      Collect sink;
      parse_music(text, state, sink);
      ADD_FAILURE() << '"' << text << "\" was accepted";
    } catch (const ProgramError& e) {
      EXPECT_STREQ(e.what(), "Illegal function call") << text;
    }
  }
}

TEST(MusicParser, AnErrorKeepsWhatCameBeforeIt) {
  MusicState state;
  Collect sink;
  EXPECT_THROW(parse_music("O1L20GO7", state, sink), ProgramError);
  EXPECT_EQ(describe(sink.entries), "196:52 r7");
  EXPECT_EQ(state.octave, 1);
}

TEST(MusicParser, OctaveSixTableShiftedWithHalvesRoundingUp) {
  // 4435 >> 6 = 69 with 0.3 over; 4978 >> 6 = 77.8 -> 78; 7902 >> 1 = 3951.
  EXPECT_EQ(note_frequency_hz(1, 0), 69);
  EXPECT_EQ(note_frequency_hz(3, 0), 78);
  EXPECT_EQ(note_frequency_hz(11, 5), 3951);
  EXPECT_EQ(note_frequency_hz(9, 2), 440);
  EXPECT_EQ(note_frequency_hz(0, 0), 65);
}

}  // namespace
