// The checker's sums over blocks that end oddly, with the one shared block buffer carrying
// bytes from file to file; checked against sums worked out by hand and against zorbtool.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "checker/checker_table.h"
#include "checker/tallyr.h"
#include "host/result_file.h"
#include "tests/checker/checker_fixture.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

// tallyr's program over `table` on the test machine: its steps to its end, which ends the
// program (EndProgram) with its status.
[[noreturn]] void run_tallyr(Pc& pc, std::span<const int32_t> table) {
  const TallyrSetting setting = tallyr_setting(table, {});
  TallyrRun run;
  drive(pc, [&] { return step_tallyr(pc, setting, run); });
  pc.end_program(run.exit_status);
}

struct EdgeFile {
  const char* name;
  std::string bytes;
  int32_t sum;  // by hand
};

std::string bytes_of(size_t size, uint8_t fill,
                     std::initializer_list<std::pair<size_t, uint8_t>> set = {}) {
  std::string bytes(size, char(fill));
  for (auto [at, value] : set) bytes[at] = char(value);
  return bytes;
}

// In list order, so each file sees the buffer the one before it left.
std::vector<EdgeFile> edge_files() {
  return {
      // 1,025 bytes: the second block's one word is its byte with byte 1 of the first block.
      {"ZORBALON.EXE", bytes_of(1025, 0, {{1, 0x12}, {1024, 0x34}}), 0x1200 + 0x1234},
      // 1,027 bytes: the second block (AA BB CC) sums one word; CC is never added.
      {"DEFAULT.PAL", bytes_of(1027, 0, {{3, 0x01}, {1024, 0xAA}, {1025, 0xBB}, {1026, 0xCC}}),
       0x0100 + int16_t(0xBBAA)},
      // 2,048 bytes: two full blocks of -1 words, then a read of 0 bytes.
      {"ZORBALON.FNT", bytes_of(2048, 0xFF), -1024},
      // 1 byte after that: joined with the 0xFF left at byte 1.
      {"VINTO.IMG", bytes_of(1, 0x07), int16_t(0xFF07)},
      // 5 bytes: three words, the last taking byte 5 from the buffer (0xFF).
      {"ZORBALON.IMG", std::string("\x01\x00\x02\x00\x03", 5), 1 + 2 + int16_t(0xFF03)},
  };
}

}  // namespace

TEST(ChecksumEdges, TallyrAgreesWithHandSumsAndZorbtool) {
  TestMachine machine(ModuleName::tallyr);
  std::vector<EdgeFile> files = edge_files();
  std::array<CheckedFile, checker_file_count> sums{};
  std::string command = tool_from_environment("ZORBTOOL").string() + " sum --table";
  for (size_t i = 0; i < files.size(); ++i) {
    machine.write_file(files[i].name, files[i].bytes);
    sums[i] = {files[i].name, files[i].sum};
    command += std::string(" ") + files[i].name + "=" + (machine.dir / files[i].name).string();
  }

  // zorbtool writes the build's table; each line must name its file with the hand sum.
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  for (const EdgeFile& file : files) {
    char name[16] = {};
    long value = 0;
    ASSERT_EQ(std::fscanf(pipe, " {\"%15[^\"]\", %ld},", name, &value), 2);
    EXPECT_STREQ(name, file.name);
    EXPECT_EQ(value, file.sum) << file.name;
  }
  pclose(pipe);

  // tallyr with the hand sums built in: every file authenticated, and the result -1.
  machine.pc.command_tail = "L";
  std::vector<int32_t> table = checker_table(sums);
  EXPECT_THROW(run_tallyr(machine.pc, table), EndProgram);
  for (int i = 0; i < checker_file_count; ++i) {
    std::array<char, text_columns + 1> buffer;
    EXPECT_EQ(machine.pc.display().row_text(i, buffer),
              std::string(files[i].name) + " ... Authenticated");
  }
  EXPECT_EQ(machine.read_file(RESULT_FILE_NAME), "-1\r\n");
}

TEST(ChecksumEdges, OneSumOffIsCaught) {
  // The same files with each expected sum off by one in turn: that file alone fails.
  std::vector<EdgeFile> files = edge_files();
  for (int wrong = 0; wrong < checker_file_count; ++wrong) {
    TestMachine machine(ModuleName::tallyr);
    std::array<CheckedFile, checker_file_count> sums{};
    for (size_t i = 0; i < files.size(); ++i) {
      machine.write_file(files[i].name, files[i].bytes);
      sums[i] = {files[i].name, files[i].sum + (int(i) == wrong ? 1 : 0)};
    }
    machine.pc.command_tail = " l";
    std::vector<int32_t> table = checker_table(sums);
    EXPECT_THROW(run_tallyr(machine.pc, table), EndProgram);
    for (int i = 0; i < checker_file_count; ++i) {
      std::array<char, text_columns + 1> buffer;
      std::string verdict = i == wrong ? " ... Checksum failed." : " ... Authenticated";
      EXPECT_EQ(machine.pc.display().row_text(i, buffer), std::string(files[i].name) + verdict);
    }
    EXPECT_FALSE(std::filesystem::exists(machine.dir / RESULT_FILE_NAME));  // none written
  }
}
