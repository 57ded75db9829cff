// What a tool that watches a run needs of the stepped machine (zorbsim): the watchers told as
// the blocking program tells them, a refresh run in its two halves, the checker's clock
// policy, and a machine that refuses to be run again from inside its own step.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "keyscript/script.h"
#include "pc/pc.h"
#include "seam/byte_stream.h"
#include "shell/zorbalon_machine.h"
#include "state/game.h"
#include "tests/support/blessed.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/test_machine.h"
#include "zorbsim/trace.h"

namespace fs = std::filesystem;

namespace {

using Keys = std::map<uint64_t, std::vector<KeyEvent>>;

// Through the screens into play, the cannon left under the bombs, Enter now and then for the
// game over, a name typed, the hall of fame and the restart into a second game.
std::vector<ScriptEvent> keys_through_a_restart() {
  std::string script;
  for (int r = 100; r <= 600; r += 100) script += std::to_string(r) + " key enter\n";
  script += "610 down alt\n641 up alt\n";
  for (int r = 3000; r <= 6000; r += 300) script += std::to_string(r) + " type Al\n+2 key enter\n";
  for (int r = 6100; r <= 7000; r += 100) script += std::to_string(r) + " key enter\n";
  return parse_script(script);
}

constexpr uint64_t last_refresh = 7500;

Keys by_refresh(const std::vector<ScriptEvent>& events) {
  Keys keys;
  for (const ScriptEvent& event : events) keys[event.refresh].push_back(event.key);
  return keys;
}

// Enter at every screen of the start-up, into play by refresh 610.
Keys start_up_keys() {
  return by_refresh(
      parse_script("100 key enter\n+100 key enter\n+100 key enter\n"
                   "+100 key enter\n+100 key enter\n+100 key enter\n"));
}

const std::vector<KeyEvent>& keys_at(const Keys& keys, uint64_t refresh) {
  static const std::vector<KeyEvent> none;
  const auto found = keys.find(refresh);
  return found == keys.end() ? none : found->second;
}

// Fifteen rows of negative scores, so that any game takes the top row and its name entry.
void write_low_table(TestMachine& folder) {
  std::string rows;
  for (int n = 1; n <= 15; ++n) {
    char row[47];
    std::snprintf(row, sizeof row, "%-3d12/11/95%-25sr%-3d%-6d", n,
                  ("Row " + std::to_string(n)).c_str(), n, -n);
    rows += row;
  }
  folder.write_file("zorbfame.scr", rows);
}

// Each watcher's call as a line: what it was told, at which refresh, and the Game then.
struct WatchLog {
  std::vector<std::string> lines;
  int starts = 0, games_over = 0, names = 0;

  ZorbalonWatchers watchers(const std::function<uint64_t()>& refresh) {
    return {
        .on_start =
            [this, refresh](Pc&) {
              ++starts;
              lines.push_back("start " + std::to_string(refresh()));
            },
        .on_frame = [this, refresh](
                        const Game& game) { lines.push_back(trace_line(game, refresh(), starts)); },
        .on_game_over =
            [this, refresh](const Game& game) {
              ++games_over;
              lines.push_back("over " + std::to_string(refresh()) + " " +
                              std::to_string(game.field.score));
            },
        .on_name_entry =
            [this, refresh](const Game&) {
              ++names;
              lines.push_back("name " + std::to_string(refresh()));
            }};
  }
};

MachineSetup setup_in(const fs::path& folder) {
  MachineSetup setup;
  setup.own_folder = folder;
  setup.date = Backend::Date{2026, 3, 7};
  return setup;
}

// Stepped to the last refresh and then into it, as zorbsim ends a run at its frame budget.
WatchLog stepped_log(const fs::path& folder, const std::vector<ScriptEvent>& events) {
  const Keys keys = by_refresh(events);
  WatchLog log;
  uint64_t at = 0;
  MachineSetup setup = setup_in(folder);
  setup.watchers = log.watchers([&] { return at; });
  ZorbalonMachine machine(setup);
  for (;; at = machine.refresh()) {
    if (at == last_refresh) {
      machine.run_refresh(keys_at(keys, at));
      break;
    }
    machine.step(keys_at(keys, at));
  }
  return log;
}

// The watchers' calls as fixture lines: the starts, games over and name entries as they
// were told, each with its place among the calls, and a digest of each 100 calls.
std::vector<std::string> watch_lines(const WatchLog& log) {
  std::vector<std::string> lines;
  uint64_t digest = fnv1a(std::string_view{});
  for (size_t i = 0; i < log.lines.size(); ++i) {
    const std::string& line = log.lines[i];
    if (line.starts_with("start ") || line.starts_with("over ") || line.starts_with("name "))
      lines.push_back("call " + std::to_string(i) + " " + line);
    digest = fnv1a(line + "\n", digest);
    if ((i + 1) % 100 == 0 || i + 1 == log.lines.size()) {
      lines.push_back("calls to " + std::to_string(i) + " " + hex_digest(digest));
      digest = fnv1a(std::string_view{});
    }
  }
  return lines;
}

TEST(MachineWatch, TheWatchersHearWhatTheBlockingProgramTellsThem) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  write_low_table(folder);
  const WatchLog stepped = stepped_log(folder.dir, keys_through_a_restart());
  // The run is to reach every watcher: a restart, a game over, a name entry.
  ASSERT_GE(stepped.starts, 2);
  ASSERT_GE(stepped.games_over, 1);
  ASSERT_GE(stepped.names, 1);
  const std::vector<std::string> lines = watch_lines(stepped);
  EXPECT_EQ(first_difference(blessed_lines("watch_through_a_restart.txt", lines), lines), "");
}

TEST(MachineWatch, TheFirstHalfOfARefreshEndsWhereTheProgramLastWoke) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  ZorbalonMachine machine(setup_in(folder.dir));
  const MachinePort& port = machine.port();
  const Keys keys = start_up_keys();
  int woke_inside = 0;
  for (uint64_t r = 0; r < 1000; ++r) {
    ASSERT_EQ(machine.refresh(), r);
    machine.run_refresh(keys_at(keys, r));
    EXPECT_EQ(machine.refresh(), r) << "the refresh is not yet passed";
    ASSERT_GE(machine.now_s(), port.refresh_time_s(r));
    ASSERT_LT(machine.now_s(), port.refresh_time_s(r + 1));
    if (machine.now_s() > port.refresh_time_s(r)) ++woke_inside;
    machine.finish_refresh();
    ASSERT_EQ(machine.now_s(), port.refresh_time_s(r + 1));
  }
  // The fades' delays wake between refreshes, so the clock shows where.
  EXPECT_GT(woke_inside, 0);
}

// A machine a test can reach from inside its own watchers.
struct Watched {
  explicit Watched(const fs::path& folder) {
    MachineSetup setup = setup_in(folder);
    setup.watchers.on_frame = [this](const Game&) {
      if (inside) inside(*machine);
    };
    machine = std::make_unique<ZorbalonMachine>(setup);
  }
  std::function<void(ZorbalonMachine&)> inside;
  std::unique_ptr<ZorbalonMachine> machine;
};

// What happens, with the exception's kind as text, when `action` is run.
std::string outcome_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::logic_error&) {
    return "refused";
  } catch (const BlobRefused&) {
    return "no save";
  }
  return "done";
}

TEST(MachineWatch, AWatcherCannotRunTheMachineItWatches) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  Watched w(folder.dir);
  // Into play, where on_frame is told every frame.
  const Keys keys = start_up_keys();
  int frames = 0;
  w.inside = [&](ZorbalonMachine&) { ++frames; };
  while (frames == 0 && w.machine->refresh() < 3000)
    w.machine->step(keys_at(keys, w.machine->refresh()));
  ASSERT_GT(frames, 0) << "no frame was told";
  const std::vector<uint8_t> blob = w.machine->save();
  const std::vector<std::pair<std::string, std::function<void(ZorbalonMachine&)>>> cases = {
      {"refused", [](ZorbalonMachine& m) { m.step({}); }},
      {"refused", [](ZorbalonMachine& m) { m.run_refresh({}); }},
      {"refused", [](ZorbalonMachine& m) { m.finish_refresh(); }},
      {"refused", [&](ZorbalonMachine& m) { (void)m.load(blob); }},
      {"no save", [](ZorbalonMachine& m) { (void)m.save(); }},
  };
  for (const auto& [expected, misuse] : cases) {
    w.inside = misuse;
    EXPECT_EQ(outcome_of([&] { w.machine->step({}); }), expected);
  }
  // A machine outside its step is not refused for it.
  w.inside = nullptr;
  EXPECT_EQ(outcome_of([&] { w.machine->step({}); }), "done");
}

TEST(MachineWatch, BetweenTheTwoHalvesOfARefreshOnlyItsEndIsTaken) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  ZorbalonMachine machine(setup_in(folder.dir));
  for (int i = 0; i < 100; ++i) machine.step({});
  EXPECT_EQ(outcome_of([&] { machine.finish_refresh(); }), "refused") << "no first half yet";
  machine.run_refresh({});
  EXPECT_EQ(outcome_of([&] { machine.step({}); }), "refused");
  EXPECT_EQ(outcome_of([&] { machine.run_refresh({}); }), "refused");
  EXPECT_EQ(outcome_of([&] { (void)machine.save(); }), "no save");
  EXPECT_EQ(outcome_of([&] { machine.finish_refresh(); }), "done");
  EXPECT_EQ(machine.refresh(), 101u);
  EXPECT_EQ(outcome_of([&] { machine.step({}); }), "done");
  EXPECT_EQ(outcome_of([&] { (void)machine.save(); }), "done");
}

TEST(MachineWatch, TheCheckerGoesOnTheClockTheSetupChooses) {
  for (const bool virtual_time : {true, false}) {
    TestMachine folder;
    copy_game_folder(folder.dir);
    FakeHostServices host;
    host.outputs["tallyr"] = "checked\r\n";
    MachineSetup setup = setup_in(folder.dir);
    setup.host = &host;
    setup.children_on_virtual_time = virtual_time;
    ZorbalonMachine machine(setup);
    for (int i = 0; i < 200 && host.starts.empty(); ++i) machine.step({});
    ASSERT_EQ(host.starts.size(), 1u);
    EXPECT_EQ(host.starts[0].offered_key_waits, virtual_time);
  }
}

struct CheckerLeft {
  std::string program, problem;
};

TEST(MachineWatch, AQuietCheckerIsToldWithinTheSetupsLimit) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  // A checker that never says hello on the key-wait channel.
  fs::remove(folder.dir / "tallyr");
  folder.write_file("tallyr", "#!/bin/sh\nexec sleep 30\n");
  fs::permissions(folder.dir / "tallyr", fs::perms::owner_all);
  MachineSetup setup = setup_in(folder.dir);
  setup.child_quiet_limit_s = 0.2;
  setup.on_child_host_clock = [](std::string_view program, std::string_view problem) {
    throw CheckerLeft{std::string(program), std::string(problem)};
  };
  ZorbalonMachine machine(setup);
  try {
    for (int i = 0; i < 200; ++i) machine.step({});
    FAIL() << "the checker's silence was not told";
  } catch (const CheckerLeft& left) {
    EXPECT_EQ(left.program, "tallyr");
    EXPECT_EQ(left.problem, "did not say hello within 0.2 s");
  }
}

}  // namespace
