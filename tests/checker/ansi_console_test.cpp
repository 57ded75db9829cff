// The text console that shows a child program's output: what tallyr's screen holds must be
// what the game's screen shows, however the bytes are cut up on the way.
#include <gtest/gtest.h>

#include "dos/ansi_console.h"
#include "tests/support/test_machine.h"

namespace {

// Feeds terminal bytes to an AnsiConsole and checks the text screen it leaves on a Display. The
// first test records what a Pc mirrors while it prints, replays those bytes and compares the two
// screens cell by cell, cursor included; a zero character counts as a space there. The other tests
// feed short sequences written by hand and look at the text, the colours and the cursor.
void expect_same_screen(const Display& shown, const Display& original) {
  for (int i = 0; i < text_columns * text_rows; ++i) {
    uint8_t a = shown.cells()[i].character, b = original.cells()[i].character;
    ASSERT_EQ(a == 0 ? ' ' : a, b == 0 ? ' ' : b) << "cell " << i;
    ASSERT_EQ(shown.cells()[i].attribute, original.cells()[i].attribute) << "cell " << i;
  }
  EXPECT_EQ(shown.cursor_row(), original.cursor_row());
  EXPECT_EQ(shown.cursor_column(), original.cursor_column());
}

}  // namespace

TEST(AnsiConsole, ShowsWhatTheMirroredProgramShowed) {
  TestMachine machine(ModuleName::tallyr);
  std::string bytes;
  // Set before the first print, so the recording misses nothing that reaches the screen.
  machine.pc.terminal_mirror = [&bytes](std::string_view b) { bytes += b; };
  Pc& pc = machine.pc;
  // Text to be wiped, so that the replay has to carry out the clear as well.
  pc.print_text("left over", true);
  pc.clear_screen();
  for (int colour = 0; colour < 16; ++colour) {
    pc.set_text_colour(colour);
    // The zero byte is added as a counted string, since a literal would end at it.
    pc.print_text("colour " + std::to_string(colour) + std::string(1, '\0') + "|", colour % 3 != 0);
  }
  pc.set_text_colour(7);
  pc.print_text(std::string(100, 'w'), true);  // a row that wraps
  for (int i = 0; i < 30; ++i) pc.print_text("scroll " + std::to_string(i), true);

  // Whole, byte by byte, and in pieces that cut sequences apart.
  for (size_t piece : {bytes.size(), size_t(1), size_t(2), size_t(5)}) {
    SCOPED_TRACE(piece);
    // A new screen and console for each piece size, so no run can lean on what the last one left.
    // Within a run the console must remember a half-received sequence between calls.
    Display shown;
    AnsiConsole console;
    for (size_t at = 0; at < bytes.size(); at += piece)
      console.feed(shown, std::string_view(bytes).substr(at, piece));
    expect_same_screen(shown, pc.display());
  }
}

TEST(AnsiConsole, TerminalSubset) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string row0;
    int column_of_colour;
    uint8_t attribute;
  };
  // An attribute holds the background in its high four bits and the text colour in the low four.
  // Terminal colours number red and blue the other way round: red 31 becomes 4, and bold adds 8 to
  // give 12. Indexed 11 on 1 likewise becomes 14 on 4, or 0x4E. Cursor positions count from 1, so
  // column 3 is cell 2.
  const Case cases[] = {
      {"bold brightens", "\x1b[1;31mR", "R", 0, 12},
      {"normal intensity", "\x1b[1;31m\x1b[22mR", "R", 0, 4},
      {"indexed colours", "\x1b[38;5;11m\x1b[48;5;1mY", "Y", 0, 0x4E},
      {"background", "\x1b[44;97mW", "W", 0, 0x1F},
      {"reset by an empty sequence", "\x1b[93m\x1b[mg", "g", 0, 7},
      {"cursor position", "abc\x1b[1;3HZ", "abZ", 2, 7},
      {"home", "abc\x1b[HZ", "Zbc", 0, 7},
      {"unknown sequences and controls are dropped",
       "a\x1b[2Kb\x1b"
       "7c\x07"
       "d",
       "abcd", 3, 7},
      {"backspace and carriage return", "abc\b\bX\rY", "YXc", 1, 7},
      {"zero byte is a blank", std::string("a\0b", 3), "a b", 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display display;
    AnsiConsole console;
    console.feed(display, c.bytes);
    std::array<char, text_columns + 1> buffer;
    EXPECT_EQ(display.row_text(0, buffer), c.row0);
    EXPECT_EQ(display.cells()[size_t(c.column_of_colour)].attribute, c.attribute);
  }
}

TEST(AnsiConsole, ClearUsesTheColourInForce) {
  Display display;
  AnsiConsole console;
  // Both rows hold text and the cursor is on the second when the clear comes. Blue background 1
  // with the starting text colour 7 makes 0x17.
  console.feed(display, "text\r\nmore\x1b[44m\x1b[2J");
  std::array<char, text_columns + 1> buffer;
  EXPECT_EQ(display.row_text(0, buffer), "");
  EXPECT_EQ(display.row_text(1, buffer), "");
  EXPECT_EQ(display.cells()[0].attribute, 0x17);
  EXPECT_EQ(display.cursor_row(), 0);
}
