/*
 * Checks the DOS layer against real host files: name lookup, pattern searches, INT 21h calls,
 * record and text files, then the text and date helpers. The disk tests put files into a
 * TestMachine's folder and look at them through its DosDisk, through call_dos registers or
 * directly on the host. Errors are compared by the text error_of returns. Steps within a test
 * build on each other, since files and register values carry over.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "dos/text_forms.h"
#include "pc/date_text.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

TEST(DosNames, LookupIgnoresCaseAndKnowsTheExecutable) {
  TestMachine m;
  // These two names differ only in case, so the host file system must keep them apart.
  m.write_file("VINTO.IMG", "upper");
  m.write_file("vinto.img", "lower");
  m.write_file("tallyr", "");
  fs::permissions(m.dir / "tallyr", fs::perms::owner_all);
  DosDisk& disk = m.pc.disk();
  EXPECT_EQ(disk.find("vinto.img")->filename(), "vinto.img");  // the exact spelling wins
  // Neither spelling matches exactly, and 'V' (0x56) sorts before 'v' (0x76), so the upper-case
  // file is chosen.
  EXPECT_EQ(disk.find("Vinto.Img")->filename(), "VINTO.IMG");  // else the first in byte order
  EXPECT_EQ(disk.find("TALLYR.EXE")->filename(), "tallyr");
  m.write_file("TALLYR.EXE", "");
  EXPECT_EQ(disk.find("tallyr.exe")->filename(), "TALLYR.EXE");
  EXPECT_FALSE(disk.find("nothing.pal"));
}

TEST(DosNames, FileSearchGivesUpperCase83NamesOfOrdinaryFiles) {
  TestMachine m;
  // Four of these must be left out: one starts with a dot, one holds a blank, one has eleven
  // characters before its dot, and one misses the pattern.
  for (const char* name : {"zorbalon.img", "VINTO.IMG", "aliens.img", ".hidden.img",
                           "my sprites.img", "toolongname.img", "notes.txt"})
    m.write_file(name, "x");
  fs::create_directory(m.dir / "dir.img");
  std::vector<std::string> found;
  for (auto name = m.pc.disk().find_first("*.img"); name; name = m.pc.disk().find_next())
    found.push_back(*name);
  EXPECT_EQ(found, (std::vector<std::string>{"ALIENS.IMG", "VINTO.IMG", "ZORBALON.IMG"}));
  EXPECT_FALSE(m.pc.disk().find_first("*.pal"));
  EXPECT_TRUE(DosDisk::matches_pattern("ZORBALON.IMG", "z*.i?g"));
  EXPECT_FALSE(DosDisk::matches_pattern("ZORBALON.IMG", "*.im"));
  EXPECT_TRUE(DosDisk::matches_pattern("TALLYR.EXE", "TALLYR.EXE"));
}

TEST(DosCalls, FindFirstThroughTheTransferArea) {
  TestMachine m;
  m.write_file("zorbalon.img", "x");
  // The search block takes 43 bytes: 30 before the name, then 13 for an 8.3 name and its closing
  // zero.
  const uint16_t dta = m.pc.allocate_data(43), pattern = m.pc.allocate_data(8);
  std::string text = "*.img";
  std::copy(text.begin(), text.end() + 1, m.pc.memory().data(pattern, 6).begin());
  DosRegisters in, out;
  int number = 0x21;
  in.ax = 0x1A00;
  in.ds = program_data_segment;
  in.dx = dta;
  m.pc.call_dos(number, in, out);
  // DS still holds the data segment from the call above; only DX moves, from the transfer area to
  // the pattern.
  in.ax = 0x4E00;
  in.dx = pattern;
  m.pc.call_dos(number, in, out);
  EXPECT_EQ(out.flags & 1, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.pc.memory().data(dta + 30, 13).data())),
            "ZORBALON.IMG");
  in.ax = 0x4F00;
  m.pc.call_dos(number, in, out);
  EXPECT_EQ(out.flags & 1, 1);
  // Interrupt numbers end at 255. This one raises no error but comes back as -1, so the variable
  // is set again before the next call.
  number = 300;
  m.pc.call_dos(number, in, out);
  EXPECT_EQ(number, -1);
  number = 0x16;
  EXPECT_EQ(error_of([&] { m.pc.call_dos(number, in, out); }), "Illegal function call");
}

TEST(RecordFiles, RecordsPastTheEndReadAsZeros) {
  TestMachine m;
  DosDisk& disk = m.pc.disk();
  // Two records of 46 bytes, so record 3 begins exactly at the end of the file.
  m.write_file("t.dat", std::string(92, 'x'));
  disk.open_file("t.dat", 1, FileMode::record, 46);
  std::array<uint8_t, 46> record{};
  record.fill(7);
  disk.read_record(1, 3, record);
  EXPECT_EQ(record, (std::array<uint8_t, 46>{}));
  EXPECT_EQ(error_of([&] { disk.read_record(1, 0, record); }), "Bad record number");
  disk.close_file(1);

  disk.open_file("new.scr", 1, FileMode::record, 46);  // created empty
  // The file holds the records and nothing else: 15 * 46 = 690 bytes.
  for (int n = 1; n <= 15; ++n) disk.write_record(1, n, record);
  disk.close_file(1);
  EXPECT_EQ(fs::file_size(m.dir / "new.scr"), 690u);
}

TEST(TextFiles, ReadNumberAndItsEnd) {
  TestMachine m;
  DosDisk& disk = m.pc.disk();
  // Leading blanks are skipped, a line end or a comma separates numbers, and the last one may end
  // with the file.
  m.write_file("r", "  -1\r\n0,7");
  disk.open_file("R", 1, FileMode::input);
  EXPECT_EQ(disk.read_number(1), -1);
  EXPECT_EQ(disk.read_number(1), 0);
  EXPECT_EQ(disk.read_number(1), 7);
  EXPECT_EQ(error_of([&] { disk.read_number(1); }), "Input past end of file");
  disk.close_file(1);
  EXPECT_EQ(error_of([&] { disk.open_file("missing", 1, FileMode::input); }), "File not found");
  EXPECT_EQ(error_of([&] { disk.open_file("no/such/dir/f", 1, FileMode::input); }),
            "Path not found");
  EXPECT_EQ(error_of([&] { disk.delete_file("missing"); }), "File not found");
  disk.delete_file("r");
  EXPECT_FALSE(fs::exists(m.dir / "r"));
}

TEST(TextFiles, ProtectedFilesAreAccessErrors) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  TestMachine m;
  m.write_file("ro.scr", "x");
  fs::permissions(m.dir / "ro.scr", fs::perms::owner_read);
  EXPECT_EQ(error_of([&] { m.pc.disk().open_file("ro.scr", 1, FileMode::record, 46); }),
            "Path/File access error");
  // POSIX lets a file be removed from a writable folder whatever the file's own mode, so this
  // refusal has to come from the disk's own check.
  EXPECT_EQ(error_of([&] { m.pc.disk().delete_file("RO.SCR"); }), "Path/File access error");
  EXPECT_TRUE(fs::exists(m.dir / "ro.scr"));  // a protected file stays
}

TEST(TextForms, NumbersFieldsAndComparisons) {
  EXPECT_EQ(number_text(7), " 7");
  EXPECT_EQ(number_text(-12), "-12");
  EXPECT_EQ(trim_leading_blanks(number_text(0)), "0");
  struct Parse {
    std::string text;
    double value;
  };
  // The longest numeric start counts and the rest is dropped: "-3.5e2x" gives -3.5 * 100 = -350,
  // while "1e" has no exponent digits and stays 1. Text with no number at its start gives 0, not
  // an error.
  for (const Parse& p :
       {Parse{"2000  ", 2000}, Parse{std::string(6, '\0'), 0}, Parse{"   42abc", 42}, Parse{"", 0},
        Parse{"abc", 0}, Parse{"\t\n-3.5e2x", -350}, Parse{"1e", 1}, Parse{"+.5", 0.5}})
    EXPECT_DOUBLE_EQ(parse_number(p.text), p.value) << p.text;
  std::array<uint8_t, 25> field{};
  set_field(field, "Ann");
  EXPECT_EQ(std::string(field.begin(), field.end()), "Ann" + std::string(22, ' '));
  set_field(field, std::string(30, 'z'));
  EXPECT_EQ(std::string(field.begin(), field.end()), std::string(25, 'z'));
  EXPECT_LT(compare_text("VINTO.IMG", "ZORBALON.IMG"), 0);
  EXPECT_LT(compare_text("AB", "ABC"), 0);
  // 0xE9 is 233, above 'z' at 122; as a signed char it would be -23 and sort below.
  EXPECT_GT(compare_text("\xe9", "z"), 0);  // unsigned bytes
  EXPECT_EQ(substring("hello", 2, 3), "ell");
  EXPECT_EQ(substring("hi", 5, 3), "");
  EXPECT_EQ(right_part("hello", 2), "lo");
  EXPECT_EQ(error_of([] { blanks(-1); }), "Illegal function call");
  EXPECT_EQ(error_of([] { character_code(""); }), "Illegal function call");
}

TEST(TextForms, DateText) {
  // The clock starts at 23:59:59, the last of 86400 seconds, so two idle seconds cross midnight
  // and carry day, month and year together.
  HeadlessBackend backend(86399.0, Backend::Date{1995, 12, 31});
  Pc pc(backend, ModuleName::zorbalon, ".");
  EXPECT_EQ(date_text(pc), "12-31-1995");
  idle_s(pc, 2);
  EXPECT_EQ(date_text(pc), "01-01-1996");
}

}  // namespace
