// The checker run in-process is plain data, saved with the machine that runs it: saved at
// any refresh of its run (summing, waiting for a key, listing), taken up by a fresh machine
// that goes on exactly as the unbroken run. And what it sums as the game is the file it is
// given, whatever the folders hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "checker/in_process_tallyr.h"
#include "checker/tallyr.h"
#include "host/result_file.h"
#include "keyscript/script.h"
#include "machine/machine_clock.h"
#include "machine/refresh_stepper.h"
#include "pc/pc.h"
#include "pc/pc_saved.h"
#include "pc/program_run.h"
#include "shell/zorbalon_machine.h"
#include "tests/support/in_process_host.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr double sample_rate = 48000;

struct Refresh {
  std::array<uint8_t, screen_width * screen_height> pixels;
  std::array<DacColour, 256> dac;
  std::array<TextCell, text_columns * text_rows> cells;
  std::vector<int16_t> sound;  // the samples up to this refresh
  bool operator==(const Refresh&) const = default;
};

Refresh capture(const Display& display, Speaker& speaker, uint64_t refresh, uint64_t& samples) {
  Refresh r{display.pixels(), display.dac(), display.cells(), {}};
  const auto until = uint64_t(std::floor(double(refresh) / Pc::refresh_hz * sample_rate));
  r.sound.resize(size_t(until - samples));
  speaker.render(double(samples) / sample_rate, sample_rate, r.sound);
  samples = until;
  return r;
}

std::string screen_text(const std::array<TextCell, text_columns * text_rows>& cells) {
  std::string text;
  for (size_t i = 0; i < cells.size(); ++i) {
    text += char(cells[i].character);
    if ((i + 1) % text_columns == 0) text += '\n';
  }
  return text;
}

std::map<uint64_t, std::vector<KeyEvent>> by_refresh(const std::string& script) {
  std::map<uint64_t, std::vector<KeyEvent>> map;
  for (const ScriptEvent& event : parse_script(script)) map[event.refresh].push_back(event.key);
  return map;
}

std::vector<int32_t> shipped_table(const fs::path& game_file = {}) {
  std::optional<std::vector<int32_t>> table =
      checker_table_from_text(shipped_checker_table_text(game_file));
  EXPECT_TRUE(table.has_value());
  return table.value_or(std::vector<int32_t>{});
}

void copy_folder(const fs::path& from, const fs::path& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The game's machine on in-process host services, stepped by a script's keys.
struct Played {
  Played(const fs::path& folder, std::vector<int32_t> table, fs::path game_file = {})
      : host(std::move(table), std::move(game_file)), machine(setup_for(folder, host)) {}
  static MachineSetup setup_for(const fs::path& folder, HostServices& host) {
    MachineSetup setup;
    setup.own_folder = folder;
    setup.date = Backend::Date{2026, 3, 7};
    setup.host = &host;
    return setup;
  }
  Refresh step(const std::map<uint64_t, std::vector<KeyEvent>>& keys) {
    static const std::vector<KeyEvent> none;
    const auto found = keys.find(machine.refresh());
    machine.step(found == keys.end() ? none : found->second);
    return capture(machine.display(), machine.speaker(), machine.refresh(), samples);
  }
  InProcessHost host;
  ZorbalonMachine machine;
  uint64_t samples = 0;
};

constexpr uint64_t run_refreshes = 1600;

TEST(InProcessCheckerState, SavedAtAnyRefreshOfItsRunTheGameGoesOnAsTheUnbrokenRun) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  // A support file missing: the checker reports it and waits for a key, refresh after
  // refresh, until the space at 150; the game's own screens follow, without that image set.
  fs::remove(folder.dir / "VINTO.IMG");
  const auto keys =
      by_refresh("150 key space\n300 key enter\n400 key enter\n500 key enter\n600 key enter\n");
  const std::vector<int32_t> table = shipped_table();

  struct Saved {
    uint64_t at;
    bool checker_running;
    std::vector<uint8_t> blob;
    std::unique_ptr<TestMachine> folder;  // the folder's files as they were then
  };
  std::vector<Saved> saves;
  for (const auto& [at, running] : std::initializer_list<std::pair<uint64_t, bool>>{{1, true},
                                                                                    {2, true},
                                                                                    {60, true},
                                                                                    {149, true},
                                                                                    {150, true},
                                                                                    {151, false},
                                                                                    {400, false},
                                                                                    {1000, false}})
    saves.push_back({at, running, {}, nullptr});

  Played unbroken(folder.dir, table);
  std::vector<Refresh> seen;
  size_t next = 0;
  while (unbroken.machine.refresh() < run_refreshes) {
    if (next < saves.size() && unbroken.machine.refresh() == saves[next].at) {
      saves[next].blob = unbroken.machine.save();
      saves[next].folder = std::make_unique<TestMachine>();
      copy_folder(folder.dir, saves[next].folder->dir);
      ++next;
    }
    seen.push_back(unbroken.step(keys));
  }
  ASSERT_EQ(next, saves.size());
  EXPECT_TRUE(std::any_of(seen.begin() + 400, seen.end(), [](const Refresh& r) {
    return std::any_of(r.sound.begin(), r.sound.end(), [](int16_t sample) { return sample != 0; });
  })) << "the run should go on into the game's screens and their sound";
  EXPECT_EQ(unbroken.host.started, 1);
  EXPECT_NE(screen_text(seen[100].cells).find("VINTO.IMG"), std::string::npos)
      << "the checker should be waiting on its missing-file report:\n"
      << screen_text(seen[100].cells);

  for (Saved& saved : saves) {
    SCOPED_TRACE("saved at refresh " + std::to_string(saved.at));
    Played loaded(saved.folder->dir, table);
    ASSERT_EQ(loaded.machine.load(saved.blob), std::nullopt);
    EXPECT_EQ(loaded.host.resumed, saved.checker_running ? 1 : 0);
    EXPECT_EQ(loaded.machine.save(), saved.blob) << "save, load, save";
    loaded.samples = uint64_t(std::floor(double(saved.at) / Pc::refresh_hz * sample_rate));
    while (loaded.machine.refresh() < run_refreshes) {
      const Refresh now = loaded.step(keys);
      ASSERT_TRUE(now == seen[loaded.machine.refresh() - 1])
          << "refresh " << loaded.machine.refresh() << "\n"
          << screen_text(now.cells);
    }
    EXPECT_EQ(loaded.host.started, 0) << "the loaded machine starts no checker of its own";
  }
}

// The folders made for the checker's result in `folder`.
size_t result_folders(const fs::path& folder) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(std::string(".") + RESULT_FILE_NAME + "-"))
      ++count;
  return count;
}

// As a run-ahead front end drives it: every frame saved, stepped ahead, loaded back and
// stepped, over the machine's own checker run. The run is the unbroken one, and the
// checker's result folder is taken over rather than lost or left behind.
TEST(InProcessCheckerState, LoadedOverItsOwnRunEveryFrameItGoesOnTheSame) {
  TestMachine folder, ahead_folder;
  copy_game_folder(folder.dir);
  fs::remove(folder.dir / "VINTO.IMG");
  copy_folder(folder.dir, ahead_folder.dir);
  const auto keys = by_refresh("100 key space\n200 key enter\n");
  const std::vector<int32_t> table = shipped_table();
  Played unbroken(folder.dir, table), ahead(ahead_folder.dir, table);
  while (ahead.machine.refresh() < 300) {
    const std::vector<uint8_t> blob = ahead.machine.save();
    const uint64_t samples = ahead.samples;
    for (int i = 0; i < 2; ++i) ahead.step(keys);
    ASSERT_EQ(ahead.machine.load(blob), std::nullopt) << "at refresh " << ahead.machine.refresh();
    ahead.samples = samples;
    const Refresh now = ahead.step(keys);
    ASSERT_TRUE(now == unbroken.step(keys)) << "refresh " << ahead.machine.refresh();
    const uint64_t refresh = ahead.machine.refresh();
    EXPECT_EQ(result_folders(ahead_folder.dir), refresh <= 100 ? 1u : 0u) << "refresh " << refresh;
  }
  EXPECT_GT(ahead.host.resumed, 90) << "loads in the checker's wait take its run up";
}

// The checker by hand with L, run by a machine of the game's Pc: it lists each file's
// verdict and waits on the missing one's report.
struct ListingRun {
  ListingRun(const fs::path& folder, std::vector<int32_t> table)
      : host(std::move(table)),
        clock(12 * 3600.0, Backend::Date{2026, 3, 7}, true),
        pc(clock, ModuleName::zorbalon, folder, host),
        stepper(pc, clock) {}
  ~ListingRun() { pc.drop_program(); }

  Refresh step(const std::map<uint64_t, std::vector<KeyEvent>>& keys) {
    static const std::vector<KeyEvent> none;
    const auto found = keys.find(stepper.state().refresh);
    stepper.step(found == keys.end() ? none : found->second, [&] {
      if (!started) {
        run = start_program_run(pc, "TALLYR.EXE L", {});
        started = true;
      }
      return ::step(pc, run);
    });
    return capture(pc.display(), pc.speaker(), stepper.state().refresh, samples);
  }
  std::vector<uint8_t> save() const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    pc.save_state(out);
    return bytes;
  }
  void load(const std::vector<uint8_t>& bytes, const ListingRun& from) {
    ByteReader in(bytes);
    std::unique_ptr<Pc::Saved> saved = pc.read_state(in);
    in.expect_end();
    pc.restore_state(*saved);
    run = from.run;
    started = from.started;
    stepper.restore(from.stepper.state());
    samples = from.samples;
  }

  InProcessHost host;
  MachineClock clock;
  Pc pc;
  RefreshStepper stepper;
  ProgramRun run;
  bool started = false;
  uint64_t samples = 0;
};

TEST(InProcessCheckerState, ListingWithLItIsSavedAndGoesOnTheSame) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  fs::remove(folder.dir / "VINTO.IMG");
  const auto keys = by_refresh("90 key enter\n");
  const std::vector<int32_t> table = shipped_table();

  ListingRun unbroken(folder.dir, table);
  std::vector<Refresh> seen;
  while (unbroken.stepper.state().refresh < 200 && !unbroken.stepper.state().done)
    seen.push_back(unbroken.step(keys));
  ASSERT_TRUE(unbroken.stepper.state().done) << "the listing should end after its key";
  const std::string listed = screen_text(seen[50].cells);
  EXPECT_NE(listed.find("ZORBALON.FNT ... Authenticated"), std::string::npos) << listed;
  EXPECT_NE(listed.find("VINTO.IMG"), std::string::npos) << listed;

  for (const uint64_t at : {1u, 2u, 45u, 89u, 90u}) {
    SCOPED_TRACE("saved at refresh " + std::to_string(at));
    ListingRun saved(folder.dir, table), loaded(folder.dir, table);
    while (saved.stepper.state().refresh < at) saved.step(keys);
    ASSERT_TRUE(saved.pc.waiting_for_program());
    const std::vector<uint8_t> bytes = saved.save();
    loaded.load(bytes, saved);
    EXPECT_EQ(loaded.host.resumed, 1);
    EXPECT_EQ(loaded.save(), bytes) << "save, load, save";
    saved.pc.drop_program();  // the loaded run is on its own from here
    while (!loaded.stepper.state().done) {
      const Refresh now = loaded.step(keys);
      const uint64_t refresh = loaded.stepper.state().refresh;
      ASSERT_LE(refresh, seen.size());
      ASSERT_TRUE(now == seen[refresh - 1]) << "refresh " << refresh << "\n"
                                            << screen_text(now.cells);
    }
    EXPECT_EQ(loaded.stepper.state().refresh, seen.size());
  }
}

// A saved checker is taken up only where a run stands between two refreshes: in its key
// wait (or at its end), not in the middle of summing, which would read its buffers as saved.
TEST(InProcessCheckerState, ASavedRunStandingWhereNoneWaitsIsRefused) {
  TestMachine folder;
  copy_game_folder(folder.dir);
  fs::remove(folder.dir / "VINTO.IMG");
  const std::vector<std::string> environment = {std::string("ZORB_SHARED_FOLDER=")};
  std::unique_ptr<ChildProgram> child = start_in_process_tallyr(
      {.table = shipped_table(), .game_file = {}}, folder.dir, {}, environment);
  ASSERT_TRUE(child->saves_with_machine());
  ASSERT_FALSE(child->ended().has_value()) << "the checker should wait on VINTO.IMG's report";
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  child->save(out);

  // Where the run's phase lies: after the table and the checker's machine (as runs).
  ByteReader in(bytes);
  const uint32_t entries = in.u32();
  (void)in.bytes(size_t(entries) * 4);
  const uint32_t machine_bytes = in.u32();
  for (size_t taken = 0; taken < machine_bytes;) {
    const size_t zeros = in.u16(), others = in.u16();
    (void)in.bytes(others);
    taken += zeros + others;
  }
  const size_t phase_at = bytes.size() - in.remaining();
  ASSERT_EQ(bytes[phase_at], uint8_t(TallyrRun::At::key_poll_again));

  struct Case {
    const char* what;
    TallyrRun::At at;
    bool taken_up;
  };
  const Case cases[] = {
      {"in its key wait", TallyrRun::At::key_poll_again, true},
      {"at its end", TallyrRun::At::finished, true},
      {"before its start", TallyrRun::At::start, false},
      {"summing the files", TallyrRun::At::check_files, false},
      {"in the wait's first poll", TallyrRun::At::missing_file, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> changed = bytes;
    changed[phase_at] = uint8_t(c.at);
    ByteReader saved(changed);
    if (c.taken_up)
      EXPECT_NE(resume_in_process_tallyr({}, folder.dir, environment, saved), nullptr);
    else
      EXPECT_THROW((void)resume_in_process_tallyr({}, folder.dir, environment, saved), BlobRefused);
  }
}

// The checker of a module that is both game and checker sums the module's own file as the
// game, never the folder's game file: one byte changed in that file shows the warning, and a
// changed game file in the folder does not.
TEST(InProcessCheckerState, WhatItSumsAsTheGameIsTheFileItIsGiven) {
  TestMachine files;
  const fs::path module = files.dir / "module.bin";
  const fs::path changed_module = files.dir / "changed.bin";
  fs::copy_file(game_dir() / "tallyr", module);  // any file stands for the module
  fs::copy_file(module, changed_module);
  {
    std::FILE* f = std::fopen(changed_module.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 5000, SEEK_SET);
    const int c = std::fgetc(f);
    std::fseek(f, 5000, SEEK_SET);
    std::fputc(c ^ 0x01, f);
    std::fclose(f);
  }
  const std::vector<int32_t> table = shipped_table(module);
  struct Case {
    const char* what;
    fs::path game_file;
    bool folder_game_changed;
    bool warned;
  };
  const Case cases[] = {
      {"the module as built", module, false, false},
      {"one byte of the module changed", changed_module, false, true},
      {"the folder's game changed, the module not", module, true, false},
  };
  const auto keys = by_refresh("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine folder;
    copy_game_folder(folder.dir);
    if (c.folder_game_changed) {
      std::FILE* f = std::fopen((folder.dir / "zorbalon").c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      std::fseek(f, 5000, SEEK_SET);
      std::fputc(0x5a, f);
      std::fclose(f);
    }
    Played played(folder.dir, table, c.game_file);
    bool warned = false;
    for (int i = 0; i < 10; ++i)
      warned |=
          screen_text(played.step(keys).cells).find("have been modified") != std::string::npos;
    EXPECT_EQ(warned, c.warned);
  }
}

}  // namespace
