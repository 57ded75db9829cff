// The game's check at start: the real checker run in a copy of the game folder, and stand-in
// checkers that leave chosen result files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc/pc.h"
#include "services/keys.h"
#include "shell/support_check.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

std::string row(Pc& pc, int r) {
  std::array<char, text_columns + 1> buffer;
  return std::string(pc.display().row_text(r, buffer));
}

void change_byte(const fs::path& file, size_t offset) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(std::streamoff(offset));
  f.put('\x5A');
}

// A checker that only writes the given result file (or none).
void write_stand_in_checker(TestMachine& machine, const std::optional<std::string>& result) {
  std::string script = "#!/bin/sh\n";
  if (result) script += "printf '%b' '" + *result + "' > " + RESULT_FILE_NAME + "\n";
  machine.write_file("tallyr", script);
  fs::permissions(machine.dir / "tallyr", fs::perms::owner_all);
}

bool ring_empty(Pc& pc) {
  return pc.memory().bios_word(bios_key_head) == pc.memory().bios_word(bios_key_tail);
}

// A checker left waiting fails the test instead of hanging it (a check takes a few refreshes).
constexpr uint64_t refresh_budget = 400;

class SupportCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // The checker's first file is the game itself; a build without it cannot pass the check.
    if (!fs::exists(game_dir() / "zorbalon")) GTEST_SKIP() << "the game folder has no zorbalon";
    copy_game_folder(machine.dir);
    machine.backend.last_refresh = refresh_budget;
  }
  bool result_file_left() const { return fs::exists(machine.dir / RESULT_FILE_NAME); }
  TestMachine machine;
};

}  // namespace

TEST_F(SupportCheck, ShippedFilesGoStraightOn) {
  machine.write_file("ZORBFAME.SCR", "");  // files beyond the five do not matter
  EXPECT_EQ(check_support_files(machine.pc), 0);
  EXPECT_FALSE(result_file_left());
  for (int r = 0; r < text_rows; ++r) EXPECT_EQ(row(machine.pc, r), "") << r;
}

TEST_F(SupportCheck, ChangedFileAsksForThePause) {
  change_byte(machine.dir / "zorbalon.img", 700);
  EXPECT_EQ(check_support_files(machine.pc), 1);
  EXPECT_FALSE(result_file_left());
  EXPECT_EQ(row(machine.pc, 0), "File Checker Ver 1");
  EXPECT_EQ(row(machine.pc, 3), "This program has support files that have been modified");
  EXPECT_EQ(row(machine.pc, 11), "ZORBALON.IMG");
  EXPECT_EQ(row(machine.pc, 13), "Please obtain a fresh copy of this proqram.");
}

TEST(SupportCheckMissing, MissingChecker) {
  for (bool as_directory : {false, true}) {
    SCOPED_TRACE(as_directory ? "a directory of that name" : "no file");
    TestMachine bare;
    // A directory is no ordinary file, so it does not count as the checker.
    if (as_directory) fs::create_directory(bare.dir / "TALLYR.EXE");
    EXPECT_THROW(check_support_files(bare.pc), EndProgram);
    EXPECT_EQ(row(bare.pc, 0), "Wowsers... The file TALLYR.EXE is missing!");
    EXPECT_EQ(row(bare.pc, 1), "Try unzipping a fresh copy of Zorbalon.");
    EXPECT_EQ(row(bare.pc, 2), "");
    const auto& cells = bare.pc.display().cells();
    EXPECT_EQ(cells[19].attribute, 7);
    EXPECT_EQ(cells[20].attribute, 14);  // TALLYR.EXE in yellow
    EXPECT_EQ(cells[29].attribute, 14);
    EXPECT_EQ(cells[30].attribute, 7);  // " is missing!"
  }
}

TEST_F(SupportCheck, StaleResultFileIsReadAndDeleted) {
  // The checker stops at the missing file and writes nothing; an old file is still read.
  fs::remove(machine.dir / "VINTO.IMG");
  machine.write_file(RESULT_FILE_NAME, "0\r\n");
  machine.press(scan::space, ' ');  // for the checker's key wait
  EXPECT_EQ(check_support_files(machine.pc), 1);
  EXPECT_FALSE(result_file_left());
  EXPECT_EQ(row(machine.pc, 0), "Wowsers... The file VINTO.IMG is missing!");
  EXPECT_TRUE(ring_empty(machine.pc)) << "the checker took the key";
}

TEST_F(SupportCheck, KeyTheCheckerDoesNotReadStaysForTheGame) {
  machine.press(scan::enter, '\r');
  EXPECT_EQ(check_support_files(machine.pc), 0);
  EXPECT_EQ(poll_key(machine.pc), 13);
}

TEST(SupportCheckResult, ResultFileContents) {
  const std::pair<std::optional<std::string>, int16_t> cases[] = {
      {"-1\\r\\n", 0},
      {"0\\r\\n", 1},
      {"  0\\r\\n", 1},
      {"7\\r\\n", 0},
      {"abc\\r\\n", 1},  // no number reads as 0
      {"", 0},           // empty: no number to read, so no warning
      {"   ", 0},        // blanks and line ends hold no number either
      {" \\t\\r\\n  \\n", 0},
      {"\\r\\n", 0},
      {" x ", 1},
      {"0" + std::string(70, ' ') + "\\r\\n", 0},  // longer than any result: none
      {std::nullopt, 0},
  };
  for (const auto& [contents, expected] : cases) {
    SCOPED_TRACE(contents ? "\"" + *contents + "\"" : "no result file");
    TestMachine machine;
    machine.backend.last_refresh = refresh_budget;
    write_stand_in_checker(machine, contents);
    EXPECT_EQ(check_support_files(machine.pc), expected);
    EXPECT_FALSE(fs::exists(machine.dir / RESULT_FILE_NAME));
  }
}

TEST(FileExists, OrdinaryFilesOnly) {
  TestMachine machine;
  machine.write_file("here.txt", "x");
  machine.write_file(".hidden", "x");
  fs::create_directory(machine.dir / "SUB");
  const std::pair<const char*, int16_t> cases[] = {
      {"HERE.TXT", 1}, {"here.txt", 1}, {"THERE.TXT", 0}, {".HIDDEN", 0}, {"SUB", 0}, {"", 0},
  };
  for (auto [name, expected] : cases) EXPECT_EQ(file_exists(machine.pc, name), expected) << name;
}

// Stepped, the check stands waiting for the program at the checker's key wait: a state a save
// must refuse, as the checker's process is no plain data. Once it has ended the machine
// holds nothing of it, and the folder for its result is gone.
TEST_F(SupportCheck, WaitingForTheCheckerUntilItEnds) {
  fs::remove(machine.dir / "VINTO.IMG");  // the checker then waits for a key
  SupportFileCheck check;
  Step s = step(machine.pc, check);
  ASSERT_FALSE(s.done());
  EXPECT_TRUE(machine.pc.waiting_for_program());
  EXPECT_EQ(check.at, SupportFileCheck::At::checker_running);
  const auto own_folders = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(machine.dir))
      n += entry.path().filename().string().starts_with(std::string(".") + RESULT_FILE_NAME);
    return n;
  };
  EXPECT_EQ(own_folders(), 1) << "the result folder lives while the checker runs";
  machine.press(scan::space, ' ');
  for (int waits = 0; !s.done() && waits < int(refresh_budget); ++waits) {
    advance_to(machine.pc, s.until_s());
    s = step(machine.pc, check);
  }
  ASSERT_TRUE(s.done());
  EXPECT_FALSE(machine.pc.waiting_for_program());
  EXPECT_EQ(machine.pc.program_in_progress(), nullptr);
  EXPECT_EQ(own_folders(), 0);
}
