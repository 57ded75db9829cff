// tallyr's run stepped from outside, as a host that starts no programs runs it inside its own
// machine: it returns at every refresh of its key wait, its whole state is the record, and
// it leaves the screen and the result file the built tallyr leaves on the same folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "checker/checker_table.h"
#include "checker/tallyr.h"
#include "host/result_file.h"
#include "tests/checker/checker_fixture.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

static_assert(std::is_trivially_copyable_v<TallyrRun>, "a run's state is plain bytes");

namespace {

// The build's table for the shipped folder, from the tool that writes it.
std::vector<int32_t> shipped_table() {
  const fs::path game = game_dir();
  const char* const files[][2] = {{"ZORBALON.EXE", "zorbalon"},
                                  {"DEFAULT.PAL", "default.pal"},
                                  {"ZORBALON.FNT", "zorbalon.fnt"},
                                  {"VINTO.IMG", "VINTO.IMG"},
                                  {"ZORBALON.IMG", "zorbalon.img"}};
  std::string command = tool_from_environment("ZORBTOOL").string() + " sum --table";
  for (const auto& [name, file] : files)
    command += std::string(" ") + name + "=" + (game / file).string();
  std::FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  static std::array<std::string, checker_file_count> names;
  std::array<CheckedFile, checker_file_count> sums{};
  for (int i = 0; pipe && i < checker_file_count; ++i) {
    char name[16] = {};
    long sum = 0;
    EXPECT_EQ(std::fscanf(pipe, " {\"%15[^\"]\", %ld},", name, &sum), 2);
    names[size_t(i)] = name;
    sums[size_t(i)] = {names[size_t(i)], int32_t(sum)};
  }
  if (pipe) pclose(pipe);
  return checker_table(sums);
}

// Steps the run as a host's stepper does: one refresh after another, calling the step when
// the time it asked for has come. Returns the refreshes it took.
int step_by_refresh(TestMachine& machine, const TallyrSetting& setting, TallyrRun& run,
                    int refreshes) {
  Pc& pc = machine.pc;
  double due_s = pc.now_s();
  for (int r = 0; r < refreshes; ++r) {
    if (pc.now_s() >= due_s) {
      const Step s = step_tallyr(pc, setting, run);
      if (s.done()) return r;
      EXPECT_GT(s.until_s(), pc.now_s()) << "a wait that does not wait";
      due_s = s.until_s();
    }
    advance_to(pc, pc.refresh_time_s(pc.refresh_index(pc.now_s()) + 1));
  }
  return refreshes;
}

std::string rows_of(const Display& screen) {
  std::string text;
  for (int r = 0; r < text_rows; ++r) text += row_text(screen, r) + "\n";
  return text;
}

}  // namespace

TEST(TallyrSteps, KeyWaitReturnsAtEveryRefreshAndResumesFromItsRecord) {
  TestMachine machine(ModuleName::tallyr);
  copy_game_folder(machine.dir);
  fs::remove(machine.dir / "VINTO.IMG");
  const TallyrSetting setting = tallyr_setting(shipped_table());
  TallyrRun run;

  // The first step checks up to the missing file and waits; every later one waits again,
  // one refresh on, while no key comes.
  Step s = step_tallyr(machine.pc, setting, run);
  ASSERT_FALSE(s.done());
  for (int r = 0; r < 50; ++r) {
    const uint64_t refresh = machine.pc.refresh_index(machine.pc.now_s());
    EXPECT_DOUBLE_EQ(s.until_s(), machine.pc.refresh_time_s(refresh + 1)) << r;
    advance_to(machine.pc, s.until_s());
    s = step_tallyr(machine.pc, setting, run);
    ASSERT_FALSE(s.done()) << r;
  }
  EXPECT_EQ(row_text(machine.pc.display(), 0), "Wowsers... The file VINTO.IMG is missing!");

  // The record alone carries the run on: a byte copy of it takes a key and ends.
  TallyrRun copy;
  std::memcpy(&copy, &run, sizeof run);
  run = TallyrRun{};
  machine.press(scan::f1, 0);  // a key without a character will do
  advance_to(machine.pc, s.until_s());
  EXPECT_TRUE(step_tallyr(machine.pc, setting, copy).done());
  EXPECT_EQ(copy.at, TallyrRun::At::finished);
  EXPECT_EQ(copy.exit_status, 0);
  EXPECT_FALSE(fs::exists(machine.dir / RESULT_FILE_NAME));
}

TEST(TallyrSteps, SteppedInsideAMachineLeavesWhatTheProgramLeaves) {
  struct Case {
    const char* what;
    std::string tail;
    std::function<void(const fs::path&)> spoil;
    bool waits_for_key;
  };
  const auto change = [](const char* name, long at) {
    return [=](const fs::path& dir) {
      std::FILE* f = std::fopen((dir / name).c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      std::fseek(f, at, SEEK_SET);
      std::fputc(0x2a, f);
      std::fclose(f);
    };
  };
  const Case cases[] = {
      {"shipped", "", [](const fs::path&) {}, false},
      {"shipped, listed", "L", [](const fs::path&) {}, false},
      {"font changed", "", change("zorbalon.fnt", 500), false},
      {"palette changed, listed", " l", change("default.pal", 100), false},
      {"image set missing", "", [](const fs::path& dir) { fs::remove(dir / "zorbalon.img"); },
       true},
  };
  const TallyrSetting setting = tallyr_setting(shipped_table());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    c.spoil(scratch.dir);
    const std::vector<std::string> arguments =
        c.tail.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tail};
    auto program_screen =
        screen_of(run_to_end(scratch.dir / "tallyr", arguments, scratch.dir, "x"));

    TestMachine machine(ModuleName::tallyr);
    copy_game_folder(machine.dir);
    c.spoil(machine.dir);
    machine.pc.command_tail = c.tail;
    TallyrRun run;
    EXPECT_EQ(step_by_refresh(machine, setting, run, 20), c.waits_for_key ? 20 : 0);
    if (c.waits_for_key) {
      machine.press(scan::space, ' ');
      EXPECT_LT(step_by_refresh(machine, setting, run, 5), 5);
    }
    EXPECT_EQ(run.at, TallyrRun::At::finished);

    EXPECT_EQ(rows_of(machine.pc.display()), rows_of(*program_screen));
    for (int r = 0; r < text_rows; ++r)
      for (int col = 0; col < text_columns; ++col)
        ASSERT_EQ(colour_at(machine.pc.display(), r, col), colour_at(*program_screen, r, col))
            << r << "," << col;
    const fs::path result = machine.dir / RESULT_FILE_NAME;
    EXPECT_EQ(
        fs::exists(result) ? std::optional(machine.read_file(RESULT_FILE_NAME)) : std::nullopt,
        scratch.read(RESULT_FILE_NAME));
  }
}
