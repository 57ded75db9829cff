/*
 * Runs a virtual PC through its text screen and program lifecycle, checking what the display, BIOS
 * memory and exit status hold afterwards. Output goes in through `print_text` and is read back by
 * row or cell. The lifecycle tests hand `run_program` a lambda as the program; after a restart the
 * same lambda is entered again, so a run counter captured outside it tells the first pass, which
 * disturbs the machine, from the second, which checks it.
 */
#include <gtest/gtest.h>

#include "pc/program.h"
#include "tests/support/driven_routines.h"
#include "tests/support/test_machine.h"

namespace {

// The tests compare short strings for equality, so they count on a row coming back without
// trailing blanks: a cleared row reads as "".
std::string row(const Pc& pc, int r) {
  std::array<char, text_columns + 1> buffer{};
  return std::string(const_cast<Pc&>(pc).display().row_text(r, buffer));
}

TEST(TextScreen, WrapsAtColumn80AndScrollsBelowRow25) {
  TestMachine m;
  m.pc.set_text_mode();
  m.pc.print_text(std::string(80, 'a'), true);  // exactly a row: no blank row after it
  m.pc.print_text("b", false);
  EXPECT_EQ(m.pc.display().cursor_row(), 1);
  m.pc.print_text(std::string(85, 'c'), false);
  EXPECT_EQ(row(m.pc, 1), "b" + std::string(79, 'c'));
  EXPECT_EQ(row(m.pc, 2), "cccccc");
  for (int i = 0; i < 30; ++i) m.pc.print_text("line " + std::to_string(i), true);
  EXPECT_EQ(row(m.pc, 23), "line 29");
  EXPECT_EQ(row(m.pc, 0), "line 6");
  EXPECT_EQ(m.pc.display().cursor_row(), 24);
}

TEST(TextScreen, ColoursAndClear) {
  TestMachine m;
  m.pc.set_text_colour(14);
  m.pc.print_text("Y", false);
  m.pc.set_text_colour(7);
  m.pc.print_text("G", false);
  EXPECT_EQ(m.pc.display().cells()[0].attribute & 15, 14);
  EXPECT_EQ(m.pc.display().cells()[1].attribute & 15, 7);
  m.pc.clear_screen();
  EXPECT_EQ(row(m.pc, 0), "");
  EXPECT_EQ(m.pc.display().cursor_column(), 0);
  std::string mirrored;
  m.pc.terminal_mirror = [&](std::string_view bytes) { mirrored += bytes; };
  // The explicit length 3 keeps the zero byte in the string; built from the literal alone it would
  // end after "A".
  m.pc.print_text(std::string("A\0B", 3), true);
  EXPECT_EQ(mirrored, "A B\r\n");  // a zero byte is one blank cell
}

TEST(ErrorReport, ShownWaitsForAKeyAndEndsNonZero) {
  TestMachine m;
  // The key must be queued before the run, since `run_program` returns only after the report has
  // been answered.
  m.press(scan::space, ' ');  // the key the report waits for
  const int status = run_program(m.pc, [](Pc& pc) {
    pc.set_graphics_mode();
    pc.put_sprite(310, 0, std::vector<int16_t>{160, 14, 0, 0}, PutMode::copy);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(m.pc.display().mode(), VideoMode::text);
  EXPECT_EQ(row(m.pc, 0), "Illegal function call in module ZORBALON at address 1000:0000");
  EXPECT_EQ(row(m.pc, 1), "Hit any key to return to system");
}

TEST(Restart, StartsAfreshButKeepsTheKeysInTheRing) {
  TestMachine m;
  m.write_file("zorbalon", "");
  std::filesystem::permissions(m.dir / "zorbalon", std::filesystem::perms::owner_all);
  int runs = 0;
  const int status = run_program(m.pc, [&](Pc& pc) {
    // The first pass changes state of many kinds and leaves through the restart; the second must
    // find defaults everywhere except in the key ring.
    if (++runs == 1) {
      pc.set_graphics_mode();
      pc.set_palette_entry(200, 63);
      pc.random_unit();
      pc.set_memory_segment(0x40);
      pc.loops_per_tick = 99;
      pc.music().octave = 2;
      m.type("k");
      pc.restart_program("zorbalon.exe");
    }
    EXPECT_EQ(pc.display().mode(), VideoMode::text);
    EXPECT_EQ(pc.random_state(), 327680u);
    EXPECT_EQ(pc.loops_per_tick, 0);
    EXPECT_EQ(pc.music().octave, 4);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(pc.display().dac()[i], default_dac_colour(i)) << i;
    EXPECT_EQ(pc.read_key(), "k");
    pc.end_program();
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(status, 0);
}

TEST(Restart, TheTransferAreaIsBackAtItsStartAndHeldKeysStayHeld) {
  TestMachine m;
  m.write_file("zorbalon", "");
  m.write_file("A.IMG", "x");
  std::filesystem::permissions(m.dir / "zorbalon", std::filesystem::perms::owner_all);
  const uint32_t start_dta = Memory::linear(program_data_segment, 0);
  auto find_first = [&](Pc& pc) {
    const uint16_t pattern = pc.allocate_data(8);
    // Six bytes take in the terminating zero after the five characters of the pattern, which DOS
    // needs to find its end.
    for (int i = 0; i < 6; ++i)
      pc.memory().write(Memory::linear(program_data_segment, pattern) + i, "*.IMG"[i]);
    DosRegisters in, out;
    in.ax = 0x4E00;
    in.dx = pattern;
    in.ds = 0xFFFF;
    int interrupt = 0x21;
    pc.call_dos(interrupt, in, out);
    // Bit 0 is the carry flag, which DOS sets on failure, so 0 means a file was found.
    return out.flags & 1;
  };
  int runs = 0;
  run_program(m.pc, [&](Pc& pc) {
    if (++runs == 1) {
      DosRegisters in, out;
      in.ax = 0x1A00;
      in.dx = 0x4000;  // a transfer area of this run's own
      in.ds = 0xFFFF;
      int interrupt = 0x21;
      pc.call_dos(interrupt, in, out);
      pc.keyboard_event({scan::ctrl, true, true});  // right Ctrl held through the restart
      pc.restart_program("zorbalon.exe");
    }
    EXPECT_EQ(find_first(pc), 0);
    // DOS puts the found file's name at offset 30 of the transfer area; the zero at the same
    // offset of the first run's area shows the search did not write there.
    EXPECT_EQ(pc.memory().read(start_dta + 30), 'A');  // found where a fresh run looks
    EXPECT_EQ(pc.memory().read(Memory::linear(program_data_segment, 0x4000) + 30), 0);
    EXPECT_EQ(pc.memory().bios(0x96) & 4, 4);
    EXPECT_EQ(pc.memory().bios(0x17) & 4, 4);
    pc.end_program();
  });
  EXPECT_EQ(runs, 2);
}

TEST(Restart, AMissingProgramIsFileNotFound) {
  TestMachine m;
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the message, then rethrows so that the outer `EXPECT_THROW` can
          // check the type.
          m.pc.restart_program("zorbalon.exe");
        } catch (const ProgramError& e) {
          EXPECT_STREQ(e.what(), "File not found");
          throw;
        }
      },
      ProgramError);
}

}  // namespace
