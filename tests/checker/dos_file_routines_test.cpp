// The checker's own DOS routines: their failure reports and which of them end the program.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "checker/dos_file_routines.h"
#include "tests/support/test_machine.h"

namespace {

std::string row(Pc& pc, int r) {
  std::array<char, text_columns + 1> buffer;
  return std::string(pc.display().row_text(r, buffer));
}

uint8_t attribute(Pc& pc, int r, int c) {
  return pc.display().cells()[size_t(r * text_columns + c)].attribute;
}

// No case opens this handle, so DOS must refuse it.
constexpr int16_t bad_handle = 19;

}  // namespace

TEST(DosFileRoutines, OpenReadsAWholeFileInBlocks) {
  TestMachine machine(ModuleName::tallyr);
  // 1,500 bytes are one full block of 1,024 and a rest of 476; the third read then meets the end
  // of the file and returns 0.
  machine.write_file("DATA.BIN", std::string(1500, 'z'));
  DosFileRoutines dos(machine.pc);
  int16_t handle = dos.DosOpenFile(std::string("data.bin") + '\0', 0);
  uint16_t buffer = machine.pc.allocate_data(1024);
  dos.DosMoveFilePointer(0, handle);
  EXPECT_EQ(dos.DosReadFile(handle, 1024, buffer), 1024);
  EXPECT_EQ(dos.DosReadFile(handle, 1024, buffer), 476);  // a short read is no error
  EXPECT_EQ(dos.DosReadFile(handle, 1024, buffer), 0);
  // The read of 0 bytes left the block's old contents in place.
  EXPECT_EQ(machine.pc.memory().data(buffer, 1)[0], 'z');
  dos.DosCloseFile(handle);
  EXPECT_EQ(row(machine.pc, 0), "");  // nothing reported
}

TEST(DosFileRoutines, MissingFileReportWaitsForAKeyThenEnds) {
  TestMachine machine(ModuleName::tallyr);
  DosFileRoutines dos(machine.pc);
  machine.backend.last_refresh = 200;
  // No key: the report waits (here until the run's refresh budget runs out).
  EXPECT_THROW(dos.DosOpenFile(std::string("NOPE.IMG") + '\0', 0), SimulationStopped);

  // A second machine, since the first run was stopped in the middle of its report.
  TestMachine keyed(ModuleName::tallyr);
  DosFileRoutines keyed_dos(keyed.pc);
  keyed.press(scan::f1, 0);  // an extended key will do
  EXPECT_THROW(keyed_dos.DosOpenFile(std::string("NOPE.IMG") + '\0', 0), EndProgram);
  EXPECT_EQ(row(keyed.pc, 0), "Wowsers... The file NOPE.IMG is missing!");
  EXPECT_EQ(row(keyed.pc, 1), "Sorry, but without this file Zorbalon will not run.");
  EXPECT_EQ(row(keyed.pc, 2), "Try a fresh copy of this program.");
  EXPECT_EQ(row(keyed.pc, 3), "");
  EXPECT_EQ(row(keyed.pc, 4), "Press any key to continue.");
  EXPECT_EQ(attribute(keyed.pc, 0, 19), 7);
  // The text before the name fills columns 0 to 19, the eight letters of NOPE.IMG take 20 to 27,
  // and the zero byte lands in 28. That cell holds character 0 yet reads as a blank in the row
  // text above.
  for (int c = 20; c <= 28; ++c)
    EXPECT_EQ(attribute(keyed.pc, 0, c), 14) << c;  // name and zero byte
  EXPECT_EQ(keyed.pc.display().cells()[28].character, 0);
  EXPECT_EQ(attribute(keyed.pc, 0, 29), 7);
}

TEST(DosFileRoutines, BadHandleReports) {
  // One refused call with the screen rows it must leave. The closing empty row proves that the
  // report stops there. Read and move end the program, while close only reports and returns; the
  // wording also differs, with the read error on a single row and close using a capital and a full
  // stop.
  struct Case {
    const char* routine;
    std::function<void(DosFileRoutines&, Pc&)> call;
    bool ends_program;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"read",
       [](DosFileRoutines& d, Pc& pc) { d.DosReadFile(bad_handle, 1024, pc.allocate_data(1024)); },
       true,
       {"DosReadFile error : invalid handle", ""}},
      {"move",
       [](DosFileRoutines& d, Pc&) { d.DosMoveFilePointer(0, bad_handle); },
       true,
       {"DosMoveFilePointer error :", "invalid handle", ""}},
      {"close",
       [](DosFileRoutines& d, Pc&) { d.DosCloseFile(bad_handle); },
       false,
       {"DosCloseFile error :", "Invalid handle.", ""}},
      {"move by an unknown method",
       [](DosFileRoutines& d, Pc& pc) {
         // A real file gives a valid handle, so the method number 3 is the only thing left to
         // refuse; DOS knows methods 0 to 2. The temporary stream closes at the end of this
         // statement, which puts the bytes on disk before the open.
         std::ofstream(pc.disk().current_directory() / "A.BIN") << "abc";
         d.DosMoveFilePointer(3, d.DosOpenFile(std::string("A.BIN") + '\0', 0));
       },
       true,
       {"DosMoveFilePointer error :", "invalid function", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    // Each case gets its own machine, so its report starts at row 0 and an ended program cannot
    // affect the next case.
    TestMachine machine(ModuleName::tallyr);
    DosFileRoutines dos(machine.pc);
    if (c.ends_program) {
      EXPECT_THROW(c.call(dos, machine.pc), EndProgram);
    } else {
      EXPECT_NO_THROW(c.call(dos, machine.pc));
    }
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(row(machine.pc, int(r)), c.rows[r]);
  }
}
