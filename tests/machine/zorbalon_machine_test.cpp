// The game stepped a refresh at a time against what the game run blocking on the headless
// backend gave (tests/fixtures), as zorbsim runs it: from power-on through the checker, the screens, play, a game
// over and its hall of fame to the restart, the same picture and the same sound at every
// refresh, and the same table on disk.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "devices/speaker.h"
#include "halloffame/fame_records.h"
#include "keyscript/script.h"
#include "pc/pc.h"
#include "seam/byte_stream.h"
#include "shell/zorbalon_machine.h"
#include "tests/machine/stepped_machine.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint64_t refreshes = 9500;

std::vector<Refresh> stepped_run(const std::filesystem::path& folder,
                                 const std::vector<ScriptEvent>& keys) {
  std::map<uint64_t, std::vector<KeyEvent>> by_refresh;
  for (const ScriptEvent& event : keys) by_refresh[event.refresh].push_back(event.key);
  MachineSetup setup;
  setup.own_folder = folder;
  setup.date = Backend::Date{2026, 3, 7};
  ZorbalonMachine machine(setup);
  std::vector<Refresh> seen;
  uint64_t samples = 0;
  const std::vector<KeyEvent> none;
  while (machine.refresh() < refreshes && !machine.ended()) {
    const auto found = by_refresh.find(machine.refresh());
    machine.step(found == by_refresh.end() ? none : found->second);
    seen.push_back(capture(machine.display(), machine.speaker(), machine.refresh(), samples));
  }
  return seen;
}

// The lines a run to a game over is compared by: its refreshes' digests and the table.
std::vector<std::string> run_lines(const std::vector<Refresh>& run, const std::string& table) {
  std::vector<std::string> lines = refresh_digest_lines(run);
  lines.push_back("zorbfame.scr " + std::to_string(table.size()) + " " +
                  hex_digest(fnv1a(table)));
  return lines;
}

TEST(ZorbalonMachine, SteppedARefreshAtATimeItPlaysAsTheBlockingGame) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  std::vector<Refresh> stepped = stepped_run(folder.dir, keys_to_a_game_over());
  ASSERT_GE(stepped.size(), refreshes);
  stepped.resize(refreshes);
  const std::string table = folder.read_file("zorbfame.scr");
  EXPECT_EQ(table.size(), 690u) << "the run should reach the hall of fame";
  const std::vector<std::string> lines = run_lines(stepped, table);
  EXPECT_EQ(first_difference(blessed_lines("game_over_run.txt", lines), lines), "");
}

// Told of the restart after the game over once, in the step from the refresh at which the
// blocking game started afresh to the next, with the entry's table saved by then.
TEST(ZorbalonMachine, TellsOfTheRestartInItsStep) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  const auto by = by_refresh(keys_to_a_game_over());
  std::vector<uint64_t> told;
  bool table_saved = false;
  MachineSetup setup = Stepped::setup_for(folder.dir);
  setup.on_restart = [&](Pc&, std::optional<int>) {
    told.push_back(0);
    table_saved = std::filesystem::exists(folder.dir / "zorbfame.scr");
  };
  ZorbalonMachine machine(setup);
  const std::vector<KeyEvent> none;
  while (machine.refresh() < refreshes) {
    const auto found = by.find(machine.refresh());
    const size_t before = told.size();
    machine.step(found == by.end() ? none : found->second);
    if (told.size() > before) told.back() = machine.refresh();
  }
  // The refreshes at which the blocking game started: at power-on and at its restart.
  std::vector<std::string> starts{"start 0"};
  for (const uint64_t refresh : told) starts.push_back("start " + std::to_string(refresh - 1));
  EXPECT_EQ(first_difference(blessed_lines("game_over_starts.txt", starts), starts), "");
  EXPECT_EQ(told.size(), 1u);
  EXPECT_TRUE(table_saved);
}

TEST(ZorbalonMachine, ALoadedMachineGoesOnAsTheSavedOne) {
  const auto keys = by_refresh(keys_to_a_game_over());
  TestMachine folder;
  copy_game_folder(folder.dir);
  Stepped saved(folder.dir);
  // In the menu, the title's fades, play with a bomb falling, the explosion, the caption,
  // the name entry with a key held, the hall of fame.
  for (uint64_t at : {250u, 560u, 1200u, 2400u, 3050u, 3403u, 4300u, 7000u}) {
    while (saved.machine.refresh() < at) saved.step(keys);
    const std::vector<uint8_t> blob = saved.machine.save();
    ASSERT_LE(blob.size(), 128u * 1024u);
    // The loaded machine plays in a copy of the folder as it is now.
    TestMachine other;
    std::filesystem::copy(folder.dir, other.dir,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    Stepped loaded(other.dir);
    ASSERT_EQ(loaded.machine.load(blob), std::nullopt) << "at refresh " << at;
    loaded.samples = saved.samples;
    EXPECT_EQ(loaded.machine.save(), blob) << "save, load, save at refresh " << at;
    for (int i = 0; i < 240; ++i) {
      const Refresh expected = saved.step(keys);
      ASSERT_TRUE(loaded.step(keys) == expected)
          << "saved at " << at << ", refresh " << saved.machine.refresh();
    }
    EXPECT_EQ(other.read_file("zorbfame.scr"), folder.read_file("zorbfame.scr"));
  }
}

TEST(ZorbalonMachine, ARefusedLoadLeavesTheMachineAsItWas) {
  const auto keys = by_refresh(keys_to_a_game_over());
  TestMachine folder;
  copy_game_folder(folder.dir);
  Stepped machine(folder.dir);
  while (machine.machine.refresh() < 1500) machine.step(keys);
  std::vector<uint8_t> blob = machine.machine.save();
  while (machine.machine.refresh() < 1600) machine.step(keys);
  const std::vector<uint8_t> before = machine.machine.save();
  std::vector<uint8_t> cut(blob.begin(), blob.begin() + std::ptrdiff_t(blob.size() / 2));
  std::vector<uint8_t> changed = blob;
  changed[changed.size() - 100] ^= 0x20;  // in the program's records
  for (const auto& bad : {cut, changed}) {
    const auto refusal = machine.machine.load(bad);
    ASSERT_NE(refusal, std::nullopt);
    EXPECT_NE(refusal->find("saved machine"), std::string::npos) << *refusal;
    EXPECT_EQ(machine.machine.save(), before);
  }
}

TEST(ZorbalonMachine, NoSaveWhileTheCheckerRuns) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  // A support file missing: the checker says so and waits for a key, a program of its own.
  std::filesystem::remove(folder.dir / "zorbalon.fnt");
  Stepped machine(folder.dir);
  for (int i = 0; i < 50; ++i) machine.step({});
  EXPECT_THROW((void)machine.machine.save(), BlobRefused);
  std::map<uint64_t, std::vector<KeyEvent>> key;
  for (const ScriptEvent& e : parse_script("0 key space\n"))
    key[machine.machine.refresh()].push_back(e.key);
  for (int i = 0; i < 50; ++i) machine.step(key);
  EXPECT_NO_THROW((void)machine.machine.save()) << "once the checker has ended";
}

// What the restart watcher is told of the first game's restart.
struct ToldAtRestart {
  std::optional<int> score;
  std::string row_name;  // the row that holds the told score with today's date
  VideoMode mode;        // the screen as the game left it, before the reset
};

std::vector<ToldAtRestart> first_restart(const std::filesystem::path& folder) {
  const auto keys = by_refresh(keys_to_a_game_over());
  MachineSetup setup = Stepped::setup_for(folder);
  std::vector<ToldAtRestart> told;
  setup.on_restart = [&](Pc& pc, std::optional<int> score) {
    ToldAtRestart t{score, "", pc.display().mode()};
    const FameTable table = read_fame_file(pc);
    for (int row = 1; score && row <= fame_rows; ++row) {
      const FameRecord& record = table[size_t(row)];
      if (record.score_text == fame_score_text(fame_score(*score)) &&
          field_text(record.date) == fame_date(pc))
        t.row_name = std::string(field_text(record.name));
    }
    told.push_back(t);
  };
  ZorbalonMachine machine(setup);
  static const std::vector<KeyEvent> none;
  while (told.empty() && machine.refresh() < 20000) {
    const auto found = keys.find(machine.refresh());
    machine.step(found == keys.end() ? none : found->second);
  }
  EXPECT_TRUE(machine.last_error_report().empty());
  return told;
}

TEST(ZorbalonMachine, ARestartTellsItsWatcherTheEntrysScoreWithTheTableSaved) {
  // A table of negative scores, which any game enters at row 1.
  std::string low_table;
  for (int n = 1; n <= fame_rows; ++n) {
    std::array<char, fame_record_bytes + 1> row{};
    std::snprintf(row.data(), row.size(), "%-3d%-8s%-25s%-4s%-6d", n, "12/11/95",
                  ("Old " + std::to_string(n)).c_str(), "", -n);
    low_table += row.data();
  }
  for (const bool enters : {false, true}) {
    SCOPED_TRACE(enters ? "a game that enters the table" : "one that does not");
    TestMachine folder;
    copy_game_folder(folder.dir);
    if (enters) folder.write_file("zorbfame.scr", low_table);
    const std::vector<ToldAtRestart> told = first_restart(folder.dir);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].mode, VideoMode::graphics);  // the hall of fame, not a fresh machine's
    if (!enters) {
      EXPECT_FALSE(told[0].score.has_value());
      continue;
    }
    ASSERT_TRUE(told[0].score.has_value());
    EXPECT_EQ(told[0].row_name.substr(0, 3), "Al ");
  }
}

TEST(ZorbalonMachine, AnErrorReportIsTheMachinesLastUntilItsKeyEndsTheProgram) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  // The support file is there for the checker but cannot be read as a font.
  std::filesystem::resize_file(folder.dir / "zorbalon.fnt", 10);
  Stepped machine(folder.dir);
  std::map<uint64_t, std::vector<KeyEvent>> keys;
  while (machine.machine.last_error_report().empty() && machine.machine.refresh() < 3000) {
    // A key now and then passes the checker's warning.
    if (machine.machine.refresh() % 100 == 50)
      for (const ScriptEvent& e : parse_script("0 key space\n"))
        keys[machine.machine.refresh()].push_back(e.key);
    machine.step(keys);
  }
  ASSERT_FALSE(machine.machine.last_error_report().empty()) << "no error report";
  EXPECT_FALSE(machine.machine.ended());  // its key wait
  for (const ScriptEvent& e : parse_script("0 key space\n"))
    keys[machine.machine.refresh() + 1].push_back(e.key);
  for (int i = 0; i < 100 && !machine.machine.ended(); ++i) machine.step(keys);
  EXPECT_TRUE(machine.machine.ended());
  EXPECT_EQ(machine.machine.exit_status(), 1);
}

}  // namespace
