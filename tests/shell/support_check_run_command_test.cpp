// Running the checker's way: a program of the current directory, started directly, with
// the text screen and the keyboard until it ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "pc/pc.h"
#include "services/keys.h"
#include "tests/support/driven_routines.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

std::string row(Pc& pc, int r) {
  std::array<char, text_columns + 1> buffer;
  return std::string(pc.display().row_text(r, buffer));
}

void write_program(TestMachine& machine, const std::string& name, const std::string& body) {
  machine.write_file(name, "#!/bin/sh\n" + body + "\n");
  fs::permissions(machine.dir / name, fs::perms::owner_all);
}

std::string error_of(Pc& pc, std::string_view command) {
  try {
    run_command(pc, command);
  } catch (const ProgramError& error) {
    return error.what();
  }
  return "";
}

}  // namespace

TEST(RunCommand, ProgramsThatCannotRun) {
  TestMachine machine;
  write_program(machine, "short", "exit 0");
  machine.write_file("plain.exe", "not a program");
  fs::create_directory(machine.dir / "folder");
  const std::pair<std::string, std::string> cases[] = {
      {"absent.exe", "Illegal function call"},
      {"plain.exe", "Illegal function call"},  // not executable
      {"folder", "Illegal function call"},
      {"short " + std::string(118, 'x'), ""},  // 124 characters
      {"short " + std::string(119, 'x'), "Illegal function call"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& [command, error] : cases)
    EXPECT_EQ(error_of(machine.pc, command), error) << command;
}

TEST(RunCommand, NameAndArgumentsAsDosSawThem) {
  TestMachine machine;
  write_program(machine, "echoer", "printf '[%s]' \"$@\"; printf '\\r\\n'; pwd");
  // The .EXE name and any case find the host program; the rest arrive word by word.
  run_command(machine.pc, "ECHOER.EXE  one   two;three");
  EXPECT_EQ(row(machine.pc, 0), "[one][two;three]");
  EXPECT_EQ(fs::path(row(machine.pc, 1)), fs::canonical(machine.dir));
  run_command(machine.pc, "echoer");
  EXPECT_EQ(row(machine.pc, 2), "[]");
}

TEST(RunCommand, OutputGoesThroughTheTextConsole) {
  TestMachine machine;
  machine.pc.print_text("before", true);
  write_program(machine, "painter",
                "printf 'a\\033[0;93mY\\033[0;32mg\\000|\\033[0mx\\r\\nrow\\b\\bW'");
  run_command(machine.pc, "painter");
  EXPECT_EQ(row(machine.pc, 0), "before");
  EXPECT_EQ(row(machine.pc, 1), "aYg |x");
  EXPECT_EQ(row(machine.pc, 2), "rWw");
  const auto& cells = machine.pc.display().cells();
  const uint8_t expected[] = {7, 14, 2, 2, 2, 7};
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(cells[size_t(text_columns + c)].attribute, expected[c]) << c;

  write_program(machine, "clearer", "printf 'gone\\033[2J\\033[Htop'");
  run_command(machine.pc, "clearer");
  EXPECT_EQ(row(machine.pc, 0), "top");
  EXPECT_EQ(row(machine.pc, 1), "");
}

TEST(RunCommand, KeysGoToTheProgramOnlyAsItReadsThem) {
  TestMachine machine;
  machine.backend.last_refresh = 300;  // a program left without its keys fails, not hangs
  // Reads two bytes of its input and shows them.
  write_program(machine, "reader", "printf '<%s>' \"$(head -c 2 | od -An -tx1 | tr -d ' ')\"");
  machine.type("ab");
  machine.press(scan::f1, 0);  // a two-byte key: a zero byte and its scan code
  machine.press(scan::esc, 27);
  run_command(machine.pc, "reader");
  EXPECT_EQ(row(machine.pc, 0), "<6162>");
  run_command(machine.pc, "reader");
  EXPECT_EQ(row(machine.pc, 0), "<6162><003b>");
  // The Esc was never read: it is still the game's.
  EXPECT_EQ(poll_key(machine.pc), 27);
  EXPECT_EQ(poll_key(machine.pc), 0);
}

TEST(RunCommand, TheClockRunsWhileTheProgramDoes) {
  TestMachine machine;
  write_program(machine, "sleeper", "sleep 0.5");
  double before = machine.pc.now_s();
  run_command(machine.pc, "sleeper");
  double ran = machine.pc.now_s() - before;
  EXPECT_GT(ran, 0.4);
  EXPECT_LT(ran, 5.0);
}
