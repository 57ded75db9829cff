// The farewell text after Esc, and its key wait.
#include <gtest/gtest.h>

#include "pc/pc.h"
#include "shell/farewell.h"
#include "tests/support/driven_routines.h"
#include "tests/support/test_machine.h"

namespace {

std::string row(Pc& pc, int r) {
  std::array<char, text_columns + 1> buffer;
  return std::string(pc.display().row_text(r, buffer));
}

// The cells lie row after row, so this is the attribute in column 0: a row's colour is judged by
// its first character alone.
uint8_t colour(Pc& pc, int r) { return pc.display().cells()[size_t(r * text_columns)].attribute; }

}  // namespace

TEST(Farewell, LinesInTheirColours) {
  TestMachine machine;
  machine.pc.set_graphics_mode();
  // The key is queued before the call because farewell_screen does not return until it gets one.
  machine.press(scan::space, ' ');
  farewell_screen(machine.pc);
  EXPECT_EQ(machine.pc.display().mode(), VideoMode::text);

  const std::pair<int, std::string_view> fixed[] = {
      {0, "Thanks for playing Zorbalon!"},
      {1, ""},
      {5, ""},
      {6, "Send donations to:"},
      {7, ""},
      {11, ""},
      {12, "Be sure to include your e-mail address."},
      {13, ""},  // one blank
      {14, "Questions or comments :"},
      {17, ""},
  };
  for (auto [r, text] : fixed) EXPECT_EQ(row(machine.pc, r), text) << "row " << r;
  for (int r : {2, 3, 4, 8, 9, 10, 15, 16}) EXPECT_FALSE(row(machine.pc, r).empty()) << "row " << r;

  const std::pair<int, uint8_t> colours[] = {{0, 7},  {6, 5},  {8, 7}, {12, 7},
                                             {14, 2}, {15, 7}, {16, 7}};
  for (auto [r, c] : colours) EXPECT_EQ(colour(machine.pc, r), c) << "row " << r;
  // Row 13 is a single blank written in green.
  EXPECT_EQ(colour(machine.pc, 13), 2);
  EXPECT_EQ(machine.pc.display().cursor_column(), 0);
  EXPECT_EQ(machine.pc.display().cursor_row(), 17);
  // The mask keeps the foreground colour and leaves the background bits out of the comparison.
  EXPECT_EQ(machine.pc.display().text_attribute() & 15, 7);  // light grey at the end
}

TEST(Farewell, AnyKeyEndsItAndNoKeyKeepsItWaiting) {
  for (bool extended : {false, true}) {
    TestMachine machine;
    if (extended) {
      machine.press(scan::up, 0, true);
    } else {
      machine.press(scan::esc, 27);
    }
    farewell_screen(machine.pc);
    // Equal head and tail mean an empty key ring: the key that ended the wait was also taken out,
    // even an extended one that has no character.
    EXPECT_EQ(machine.pc.memory().bios_word(bios_key_head),
              machine.pc.memory().bios_word(bios_key_tail));
  }
  TestMachine idle;
  // Caps the run at refresh 100. Without a key the wait does not end by itself, so the cap is
  // reached and SimulationStopped is thrown instead of the test hanging.
  idle.backend.last_refresh = 100;
  EXPECT_THROW(farewell_screen(idle.pc), SimulationStopped);
}
