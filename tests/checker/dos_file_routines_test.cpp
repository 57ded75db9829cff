// The checker's own DOS routines: their failure reports and which of them end the program.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "checker/dos_file_routines.h"
#include "tests/support/test_machine.h"

namespace {

// Copies the text into a string of its own, since the local buffer is gone once the call returns.
std::string row(Pc& pc, int r) {
  std::array<char, text_columns + 1> buffer;
  return std::string(pc.display().row_text(r, buffer));
}

uint8_t attribute(Pc& pc, int r, int c) {
  // Cells lie row after row, so row 1, column 2 is cell text_columns + 2.
  return pc.display().cells()[size_t(r * text_columns + c)].attribute;
}

// A number that no test here gets from an open, so calls made with it fail on the handle itself.
constexpr int16_t bad_handle = 19;

}  // namespace

TEST(DosFileRoutines, OpenReadsAWholeFileInBlocks) {
  TestMachine machine(ModuleName::tallyr);
  machine.write_file("DATA.BIN", std::string(1500, 'z'));
  DosFileBlocks blocks = DosFileBlocks::allocate(machine.pc);
  DosFileRoutines dos(machine.pc, blocks);
  // The name carries its own zero byte, and its lower case must still find DATA.BIN.
  std::optional<int16_t> handle = dos.DosOpenFile(std::string("data.bin") + '\0', 0);
  ASSERT_TRUE(handle);
  uint16_t buffer = machine.pc.allocate_data(1024);
  EXPECT_TRUE(dos.DosMoveFilePointer(0, *handle));
  EXPECT_EQ(dos.DosReadFile(*handle, 1024, buffer), 1024);
  // 1500 bytes are one full block of 1024 and a rest of 476; the read after that finds the end and
  // gives 0, which still counts as success.
  EXPECT_EQ(dos.DosReadFile(*handle, 1024, buffer), 476);  // a short read is no error
  EXPECT_EQ(dos.DosReadFile(*handle, 1024, buffer), 0);
  // Checked after the read of 0 bytes, which must leave the earlier data in the buffer.
  EXPECT_EQ(machine.pc.memory().data(buffer, 1)[0], 'z');
  dos.DosCloseFile(*handle);
  // Covers the close as well, whose failure would show only on the screen.
  EXPECT_EQ(row(machine.pc, 0), "");  // nothing reported
}

TEST(DosFileRoutines, MissingFileIsReportedWithItsPrompt) {
  TestMachine machine(ModuleName::tallyr);
  DosFileBlocks blocks = DosFileBlocks::allocate(machine.pc);
  EXPECT_FALSE(DosFileRoutines(machine.pc, blocks).DosOpenFile(std::string("NOPE.IMG") + '\0', 0));
  EXPECT_EQ(row(machine.pc, 0), "Wowsers... The file NOPE.IMG is missing!");
  EXPECT_EQ(row(machine.pc, 1), "Sorry, but without this file Zorbalon will not run.");
  EXPECT_EQ(row(machine.pc, 2), "Try a fresh copy of this program.");
  EXPECT_EQ(row(machine.pc, 3), "");
  EXPECT_EQ(row(machine.pc, 4), "Press any key to continue.");
  EXPECT_EQ(attribute(machine.pc, 0, 19), 7);
  // The words before the name fill columns 0 to 19, so NOPE.IMG takes 20 to 27 and its zero byte
  // 28.
  for (int c = 20; c <= 28; ++c)
    EXPECT_EQ(attribute(machine.pc, 0, c), 14) << c;  // name and zero byte
  // In the row's text this cell reads as a blank, so the zero itself is looked up here.
  EXPECT_EQ(machine.pc.display().cells()[28].character, 0);
  EXPECT_EQ(attribute(machine.pc, 0, 29), 7);
}

TEST(DosFileRoutines, BadHandleReports) {
  struct Case {
    const char* routine;
    std::function<bool(DosFileRoutines&, Pc&)> call;  // false: the program is to end
    bool ends_program;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"read",
       [](DosFileRoutines& d, Pc& pc) {
         // A count of 0 would still be a value; only an empty result stands for failure.
         return d.DosReadFile(bad_handle, 1024, pc.allocate_data(1024)).has_value();
       },
       true,
       {"DosReadFile error : invalid handle", ""}},
      {"move",
       [](DosFileRoutines& d, Pc&) { return d.DosMoveFilePointer(0, bad_handle); },
       true,
       {"DosMoveFilePointer error :", "invalid handle", ""}},
      {"close",
       [](DosFileRoutines& d, Pc&) {
         // Close hands back no verdict, so the lambda supplies true and the rows carry the check.
         d.DosCloseFile(bad_handle);
         return true;
       },
       false,
       {"DosCloseFile error :", "Invalid handle.", ""}},
      {"move by an unknown method",
       [](DosFileRoutines& d, Pc& pc) {
         // The temporary stream closes at the end of this statement, so the file is complete
         // before it is opened. With a valid handle, only method 3 is left to be refused.
         std::ofstream(pc.disk().current_directory() / "A.BIN") << "abc";
         return d.DosMoveFilePointer(3, d.DosOpenFile(std::string("A.BIN") + '\0', 0).value());
       },
       true,
       {"DosMoveFilePointer error :", "invalid function", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    // A new machine for each case starts with an empty screen, so every report begins at row 0.
    TestMachine machine(ModuleName::tallyr);
    DosFileBlocks blocks = DosFileBlocks::allocate(machine.pc);
    DosFileRoutines dos(machine.pc, blocks);
    EXPECT_EQ(c.call(dos, machine.pc), !c.ends_program);
    // The empty last entry of each list checks that the report stops there.
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(row(machine.pc, int(r)), c.rows[r]);
  }
}
