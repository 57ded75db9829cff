// hall_of_fame from the game's end to the bytes left in zorbfame.scr.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "halloffame/fame_records.h"
#include "tests/halloffame/fame_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;
// Plays the end of a game on a fixture machine and compares the table file byte for byte with an
// image built from plain rows and dates. Each test may first write a file, then sets a score,
// schedules keys and runs the hall of fame to its end. A record is 46 bytes: rank label 3, date 8,
// name 25, reserved 4, score 6, so the offsets 11, 36 and 40 below are a row's name, reserved
// bytes and score.
const std::string today = "03/07/26";  // the fixture's date
const std::string old_date = "12/11/95";

// Row counts from 1, and 0 means that no new row was made: 5 puts today's date at index 4, while 0
// leaves all fifteen old.
std::vector<std::string> dates_with_new_row(int row) {
  std::vector<std::string> dates(15, old_date);
  if (row) dates[row - 1] = today;
  return dates;
}

// The new row pushes those below it down and the last one falls off, so the count stays the same.
Rows insert_row(Rows rows, int row, const std::string& name, const std::string& score) {
  rows.insert(rows.begin() + (row - 1), {name, score});
  rows.pop_back();
  return rows;
}

// Plays the end of a game with this score, typing `keys` once the screen is up.
void finish_game(FameFixture& f, int32_t score, const std::vector<TestKey>& keys) {
  // Score and keys must be in place before the call, which returns only when the screen has ended.
  f.game.field.score = score;
  f.schedule(keys);
  hall_of_fame(f.game);
}

TEST(HallOfFame, NoFileAndALowScoreLeavesTheDefaultTableAndShowsIt) {
  FameFixture f;
  finish_game(f, 1000, typed("x"));
  EXPECT_EQ(f.file(), fame_image(default_rows(), dates_with_new_row(0)));
  // 15 records of 46 bytes.
  EXPECT_EQ(f.file().size(), 690u);
  // The view waited for the key: no name was taken, nothing else was written.
  EXPECT_FALSE(std::filesystem::exists(f.machine.dir / ".zorbfame.scr.new"));
}

TEST(HallOfFame, TopScoreOnNoFileWritesDefaultsFirstThenTheNewRow) {
  FameFixture f;
  std::optional<std::string> during_entry;
  const uint64_t start = f.backend.refreshes_passed();
  f.backend.on_refresh = [&](uint64_t refresh) {
    // Reads the file while the name is still being entered; if the screen ended before refresh 100
    // the value stays empty and the assertion below stops the test.
    if (refresh == start + 100) during_entry = f.file();
  };
  finish_game(f, 2500, typed("Zed") + test_keys::enter);
  ASSERT_TRUE(during_entry);
  EXPECT_EQ(*during_entry, fame_image(default_rows(), dates_with_new_row(0)));
  const std::string file = f.file();
  EXPECT_EQ(file, fame_image(insert_row(default_rows(), 1, "Zed", "2500"), dates_with_new_row(1)));
  // Searches the whole file, so a name pushed out of the table may not linger anywhere in it.
  EXPECT_EQ(file.find("Opal Quade"), std::string::npos);
}

TEST(HallOfFame, EntryScreenShowsTheOpenRowWithTheTypedNameAndCursor) {
  FameFixture f;
  f.game.field.score = 2500;
  const uint64_t start = f.backend.refreshes_passed();
  std::optional<Display> during;
  f.backend.on_refresh = [&](uint64_t refresh) {
    // The picture is taken between the typing, which starts at refresh 100, and the enter key at
    // 250.
    if (refresh == start + 190) during = f.pc.display();
  };
  f.schedule(typed("Zed"), 100);
  f.schedule({test_keys::enter}, 250);
  hall_of_fame(f.game);
  ASSERT_TRUE(during);
  auto count = [&](int x1, int x2, int colour) {
    int n = 0;
    // The open row is drawn at y 36, one pixel below the 35 of a finished row 1. Three letters of
    // 6 pixels fill x 101 to 118, and the cursor's cell starts at 119.
    for (int y = 36; y <= 44; ++y)
      for (int x = x1; x <= x2; ++x) n += during->pixels()[y * screen_width + x] == colour;
    return n;
  };
  EXPECT_GT(count(101, 118, 191), 20);  // "Zed", one row below the other fields
  EXPECT_GT(count(119, 125, 255), 0);   // the cursor behind it
  // Colour 255 glows through the palette, so the pixels alone would not prove that the cursor can
  // be seen.
  EXPECT_GT(during->dac()[255].red, 0);
  if (!shot_dir().empty()) write_screen_png(*during, shot_dir() / "hall_of_fame_entry.png");
}

struct Insertion {
  int32_t score;
  int row;
  std::string score_text;
};

void PrintTo(const Insertion& c, std::ostream* os) { *os << c.score << " points"; }

class HallOfFameInsertion : public testing::TestWithParam<Insertion> {};

TEST_P(HallOfFameInsertion, GoesBelowEveryRowItDoesNotBeat) {
  const Insertion c = GetParam();
  FameFixture f;
  f.write("zorbfame.scr", fame_image(default_rows(), dates_with_new_row(0)));
  finish_game(f, c.score, typed("Ann") + test_keys::enter);
  // The row number decides both where the name goes and which date is new, so a misplaced entry
  // fails on either.
  EXPECT_EQ(f.file(), fame_image(insert_row(default_rows(), c.row, "Ann", c.score_text),
                                 dates_with_new_row(c.row)));
}

// 2000 lands on row 5 and 2001 on row 1, since rows 1 to 4 hold 2000 and a tie goes below. Scores
// above 999999 are stored as 999999, which fills the six characters of the field.
INSTANTIATE_TEST_SUITE_P(Scores, HallOfFameInsertion,
                         testing::Values(Insertion{1450, 11, "1450"}, Insertion{2000, 5, "2000"},
                                         Insertion{1201, 14, "1201"}, Insertion{2001, 1, "2001"},
                                         Insertion{1000000, 1, "999999"},
                                         Insertion{2147483647, 1, "999999"}),
                         [](const auto& test) { return std::to_string(test.param.score); });

TEST(HallOfFame, ATieWithACappedScoreGoesBelowIt) {
  FameFixture f;
  // The table already starts with the highest score that can be stored. 5000000 is capped to the
  // same number before it is compared, so it ties and takes row 2 instead of row 1.
  Rows rows = insert_row(default_rows(), 1, "Max", "999999");
  f.write("zorbfame.scr", fame_image(rows, dates_with_new_row(1)));
  finish_game(f, 5000000, {test_keys::enter});
  const std::string file = f.file();
  EXPECT_EQ(file.substr(11, 25), "Max" + std::string(22, ' '));
  EXPECT_EQ(file.substr(46 + 40, 6), "999999");
  // Enter alone leaves an empty name, stored as 25 spaces.
  EXPECT_EQ(file.substr(46 + 11, 25), std::string(25, ' '));
}

TEST(HallOfFame, LongNameIsCutAt25AndRankLabelsAndReservedBytesStay) {
  FameFixture f;
  std::string image = fame_image(default_rows(), dates_with_new_row(0));
  // Gives each row its own letter in the reserved bytes, AAAA to OOOO, so that bytes moving with
  // an entry would show.
  for (int row = 0; row < 15; ++row)
    image.replace(row * 46 + 36, 4, std::string(4, char('A' + row)));
  f.write("zorbfame.scr", image);
  const std::string name = "Abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  // 1600 takes row 5, so the row that was sixth becomes the seventh.
  finish_game(f, 1600, typed(name) + test_keys::enter);
  const std::string file = f.file();
  ASSERT_EQ(file.size(), 690u);
  EXPECT_EQ(file.substr(4 * 46 + 11, 25), name.substr(0, 25));
  // The label belongs to the position: the moved entry now stands behind "7  ", not the label it
  // had before.
  EXPECT_EQ(file.substr(6 * 46, 3), "7  ");
  EXPECT_EQ(file.substr(6 * 46 + 11, 25), "Fay Holloway" + std::string(13, ' '));
  for (int row = 0; row < 15; ++row)
    EXPECT_EQ(file.substr(row * 46 + 36, 4), std::string(4, char('A' + row))) << "row " << row + 1;
}

TEST(HallOfFame, BlankBestScoreBringsBackTheDefaultsButKeepsReservedBytes) {
  // Spaces, zero bytes and letters in the first score all count as no score, whatever the other
  // rows hold.
  for (const std::string& best :
       {std::string(6, ' '), std::string(6, '\0'), std::string("abc   ")}) {
    FameFixture f;
    Rows rows(15, {"Somebody", "9000"});
    std::string image = fame_image(rows, dates_with_new_row(0));
    image.replace(40, 6, best);
    image.replace(36, 4, "RSVD");
    f.write("zorbfame.scr", image);
    // 10 points do not reach the default table, so the key only ends the view.
    finish_game(f, 10, typed(" "));
    std::string expected = fame_image(default_rows(), dates_with_new_row(0));
    expected.replace(36, 4, "RSVD");
    EXPECT_EQ(f.file(), expected);
  }
}

TEST(HallOfFame, ShortFileIsReadWithZeroRecordsAndWrittenWhole) {
  FameFixture f;
  const std::string full = fame_image(default_rows(), dates_with_new_row(0));
  // 100 is 2 * 46 + 8, so row 3 keeps its label and the first five characters of its date.
  f.write("zorbfame.scr", full.substr(0, 100));  // rows 1, 2 and 8 bytes of row 3
  finish_game(f, 5, typed("Lo") + test_keys::enter);
  const std::string file = f.file();
  ASSERT_EQ(file.size(), 690u);
  // Row 3 read as its 8 bytes and zeros, so its score reads as 0 and 5 beats it.
  EXPECT_EQ(file.substr(0, 92), full.substr(0, 92));
  // The label comes from the file, date, name and score from the new entry, and the reserved bytes
  // are the zeros that filled the short read.
  EXPECT_EQ(file.substr(92, 46),
            "3  " + today + "Lo" + std::string(23, ' ') + std::string(4, '\0') + "5     ");
  // What was left of row 3 moves down; row 4 keeps the rank label it was read with: none.
  EXPECT_EQ(file.substr(3 * 46, 46), std::string(3, '\0') + "12/11" + std::string(38, '\0'));
  // The first score is intact, so the defaults do not come back and the other rows stay zero.
  EXPECT_EQ(file.substr(4 * 46), std::string(11 * 46, '\0'));
}

TEST(HallOfFame, GarbageScoresNeverCrashAndRankAsTheirNumbers) {
  FameFixture f;
  std::string image = fame_image(default_rows(), dates_with_new_row(0));
  // Bytes that form no number, in row 2, and a number with letters after it, in row 3.
  image.replace(1 * 46 + 40, 6, "\xff\x01zz\t-");
  image.replace(2 * 46 + 40, 6, "1e3xx ");
  f.write("zorbfame.scr", image);
  finish_game(f, 1, typed("Q") + test_keys::enter);
  // Row 2 reads as 0, so 1 point takes it; the rest moves down a row.
  const std::string file = f.file();
  EXPECT_EQ(file.substr(46 + 11, 1), "Q");
  // The moved scores keep their raw bytes; they are not written anew from the number they were
  // read as.
  EXPECT_EQ(file.substr(2 * 46 + 40, 6), "\xff\x01zz\t-");
  EXPECT_EQ(file.substr(3 * 46 + 40, 6), "1e3xx ");
}

TEST(HallOfFame, FileLongerThanTheTableKeepsItsTail) {
  FameFixture f;
  const std::string tail = "extra bytes after the records";
  f.write("zorbfame.scr", fame_image(default_rows(), dates_with_new_row(0)) + tail);
  finish_game(f, 3000, typed("T") + test_keys::enter);
  const std::string file = f.file();
  // Only the first 690 bytes are replaced; the length must not change.
  ASSERT_EQ(file.size(), 690u + tail.size());
  EXPECT_EQ(file.substr(690), tail);
  EXPECT_EQ(file.substr(11, 1), "T");
}

TEST(HallOfFame, FileInAnyCaseIsTheOneUsed) {
  FameFixture f;
  f.write("ZORBFAME.SCR", fame_image(default_rows(), dates_with_new_row(0)));
  finish_game(f, 2500, typed("Up") + test_keys::enter);
  // A second file under the lower-case name would leave two tables side by side.
  EXPECT_FALSE(std::filesystem::exists(f.machine.dir / "zorbfame.scr"));
  EXPECT_EQ(f.file("ZORBFAME.SCR").substr(11, 2), "Up");
}

}  // namespace
