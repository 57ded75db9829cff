// tallyr as the player (or the game) runs it: a real process in a copy of the game folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/result_file.h"
#include "tests/checker/checker_fixture.h"

namespace fs = std::filesystem;

namespace {

const char* const support_names[] = {"ZORBALON.EXE", "DEFAULT.PAL", "ZORBALON.FNT", "VINTO.IMG",
                                     "ZORBALON.IMG"};

class TallyrProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The checker's first file is the game itself; a build without it cannot pass the check.
    if (!fs::exists(folder.dir / "zorbalon")) GTEST_SKIP() << "the game folder has no zorbalon";
  }
  fs::path tallyr = tool_from_environment("TALLYR");
  ScratchFolder folder;
  std::string run(const std::vector<std::string>& arguments = {}) {
    return run_to_end(folder.dir / "tallyr", arguments, folder.dir);
  }
  std::optional<std::string> result_file() const { return folder.read(RESULT_FILE_NAME); }
};

// The text of every row, for messages that show what the checker printed.
std::string all_rows(const Display& screen) {
  std::string text;
  for (int r = 0; r < text_rows; ++r) text += row_text(screen, r) + "\n";
  return text;
}

}  // namespace

TEST_F(TallyrProcess, ShippedFilesLeaveACleanScreenAndMinusOne) {
  std::string output = run();
  auto screen = screen_of(output);
  for (int r = 0; r < text_rows; ++r) EXPECT_EQ(row_text(*screen, r), "") << all_rows(*screen);
  EXPECT_NE(output.find("\x1b[2J"), std::string::npos);  // the screen was cleared
  EXPECT_EQ(result_file(), "-1\r\n");
}

TEST_F(TallyrProcess, ChangedPaletteShowsTheWarningWithoutReadingTheRest) {
  folder.change_byte("default.pal", 100);
  // Were the later files opened, their absence would be reported as missing.
  for (const char* later : {"zorbalon.fnt", "VINTO.IMG", "zorbalon.img"})
    fs::remove(folder.dir / later);
  auto screen = screen_of(run());
  const std::vector<std::string> expected = {
      "File Checker Ver 1",
      row_text(*screen, 1),  // our own heading line
      "",
      "This program has support files that have been modified",
      "or are missing. Therfore it's operation may be unpredictable.",
      "You should Have the following files :",
      "",
      "ZORBALON.EXE",
      "DEFAULT.PAL",
      "ZORBALON.FNT",
      "VINTO.IMG",
      "ZORBALON.IMG",
      "",
      "Please obtain a fresh copy of this proqram.",
  };
  for (size_t r = 0; r < expected.size(); ++r)
    EXPECT_EQ(row_text(*screen, int(r)), expected[r]) << all_rows(*screen);
  EXPECT_FALSE(row_text(*screen, 1).empty());
  EXPECT_FALSE(row_text(*screen, 14).empty());  // the contact line
  EXPECT_EQ(row_text(*screen, 15), "");
  EXPECT_EQ(result_file(), "0\r\n");
}

TEST_F(TallyrProcess, ListingModeGivesAVerdictPerFile) {
  struct Case {
    std::vector<std::string> arguments;
    bool change_palette;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {{"L"}, true, std::nullopt},
      {{"l"}, true, std::nullopt},
      {{"L"}, false, "-1\r\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    if (c.change_palette) scratch.change_byte("default.pal", 100);
    auto screen = screen_of(run_to_end(scratch.dir / "tallyr", c.arguments, scratch.dir));
    SCOPED_TRACE(c.arguments[0] + (c.change_palette ? " changed" : " shipped"));
    for (int i = 0; i < 5; ++i) {
      bool failed = c.change_palette && i == 1;
      // The name's zero byte is the one blank cell before the dots.
      std::string verdict = std::string(support_names[i]) + " " +
                            (failed ? "... Checksum failed." : "... Authenticated");
      EXPECT_EQ(row_text(*screen, i), verdict) << all_rows(*screen);
    }
    EXPECT_EQ(row_text(*screen, 5), "");
    EXPECT_EQ(scratch.read(RESULT_FILE_NAME), c.result);
  }
}

TEST_F(TallyrProcess, OtherTailsSelectNormalMode) {
  folder.change_byte("default.pal", 3);
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"LL"}, {"L", "x"}, {"list"}, {"-L"}}) {
    fs::remove(folder.dir / RESULT_FILE_NAME);
    auto screen = screen_of(run(arguments));
    EXPECT_EQ(row_text(*screen, 0), "File Checker Ver 1") << arguments[0];
    EXPECT_EQ(result_file(), "0\r\n") << arguments[0];
  }
}

TEST_F(TallyrProcess, MissingFileIsReportedAndWaitsForAKey) {
  fs::remove(folder.dir / "VINTO.IMG");
  ChildRun child(folder.dir / "tallyr", {}, folder.dir);
  EXPECT_TRUE(child.still_running_after_ms(400)) << "the checker must wait for a key";
  child.send("x");
  std::string output = child.finish();
  auto screen = screen_of(output);
  EXPECT_EQ(row_text(*screen, 0), "Wowsers... The file VINTO.IMG is missing!");
  EXPECT_EQ(row_text(*screen, 1), "Sorry, but without this file Zorbalon will not run.");
  EXPECT_EQ(row_text(*screen, 2), "Try a fresh copy of this program.");
  EXPECT_EQ(row_text(*screen, 3), "");
  EXPECT_EQ(row_text(*screen, 4), "Press any key to continue.");
  const int name_column = int(std::string("Wowsers... The file ").size());
  EXPECT_EQ(colour_at(*screen, 0, name_column - 1), 7);
  EXPECT_EQ(colour_at(*screen, 0, name_column), 14);      // the name in yellow
  EXPECT_EQ(colour_at(*screen, 0, name_column + 9), 14);  // its zero byte too
  EXPECT_EQ(colour_at(*screen, 0, name_column + 10), 7);  // "is missing!" in light grey
  EXPECT_EQ(child.exit_status(), 0);
  EXPECT_EQ(result_file(), std::nullopt);
}

TEST_F(TallyrProcess, EndOfInputCountsAsTheKey) {
  fs::remove(folder.dir / "zorbalon.img");
  std::string output = run();  // stdin closed at once: must not hang
  EXPECT_EQ(row_text(*screen_of(output), 0), "Wowsers... The file ZORBALON.IMG is missing!");
  EXPECT_EQ(result_file(), std::nullopt);
}
