// The stepper against the blocking program: a stepped routine stepped a refresh at a time
// shows, at every refresh, what the same routine run blocking on the headless backend showed
// (tests/fixtures), with the same keys at the same refreshes, and ends at the same refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "halloffame/game_over.h"
#include "halloffame/halloffame.h"
#include "halloffame/name_entry.h"
#include "machine/machine_clock.h"
#include "machine/refresh_stepper.h"
#include "services/timer_slots.h"
#include "shell/graphics_start.h"
#include "state/game.h"
#include "tests/support/blessed.h"
#include "tests/support/test_machine.h"

namespace {

struct Picture {
  std::array<uint8_t, screen_width * screen_height> pixels;
  std::array<DacColour, 256> dac;
  bool operator==(const Picture&) const = default;
};

Picture picture_of(const Pc& pc) {
  Pc& p = const_cast<Pc&>(pc);
  return {p.display().pixels(), p.display().dac()};
}

using Keys = std::map<uint64_t, std::vector<KeyEvent>>;

Keys pressed_at(const std::vector<std::pair<uint64_t, KeyEvent>>& presses) {
  Keys keys;
  for (const auto& [refresh, key] : presses) {
    KeyEvent up = key;
    up.down = false;
    keys[refresh].push_back(key);
    keys[refresh].push_back(up);
  }
  return keys;
}

// A game on a backend, set up as play leaves it: graphics screen, slots, shipped assets.
template <class BackendT>
struct GameOn {
  template <class... Args>
  explicit GameOn(Args&&... args)
      : backend(std::forward<Args>(args)...), pc(backend, ModuleName::zorbalon, folder.dir) {
    enter_graphics_screen(game);
    make_timer_slots(game);
    load_shipped_assets(folder.dir, game);
    game.field.score = 4321;
  }
  TestMachine folder;  // only its temporary folder is used
  BackendT backend;
  Pc pc;
  Game game{pc};
};

struct Played {
  std::vector<Picture> pictures;  // [r - 1]: the picture of refresh r
  uint64_t end_refresh = 0;       // the refresh the routine ended after
  std::string table;
};

template <class Record>
Played run_stepped(const Keys& keys, const std::function<Record()>& make,
                   const std::function<Step(Game&, Record&)>& step_once) {
  GameOn<MachineClock> g(12 * 3600.0, Backend::Date{2026, 3, 7});
  RefreshStepper stepper(g.pc, g.backend);
  Record record = make();
  Played run;
  while (!stepper.state().done && stepper.state().refresh < 20000) {
    const auto found = keys.find(stepper.state().refresh);
    const std::vector<KeyEvent> none;
    stepper.step(found == keys.end() ? none : found->second,
                 [&] { return step_once(g.game, record); });
    if (!stepper.state().done) run.pictures.push_back(picture_of(g.pc));
  }
  run.end_refresh = stepper.state().refresh - 1;
  run.table = g.folder.read_file("zorbfame.scr");
  return run;
}

// A routine's run as fixture lines: a digest of each ten refreshes' pictures, the refresh
// it ended after, the table it left.
std::vector<std::string> played_lines(const Played& run) {
  std::vector<std::string> lines;
  for (size_t first = 0; first < run.pictures.size(); first += 10) {
    uint64_t digest = fnv1a(std::string_view{});
    const size_t end = std::min(run.pictures.size(), first + 10);
    for (size_t i = first; i < end; ++i) {
      digest = fnv1a(run.pictures[i].pixels, digest);
      digest = fnv1a({reinterpret_cast<const uint8_t*>(run.pictures[i].dac.data()),
                      sizeof run.pictures[i].dac},
                     digest);
    }
    lines.push_back("refreshes " + std::to_string(first + 1) + "-" + std::to_string(end) + " " +
                    hex_digest(digest));
  }
  lines.push_back("ended after " + std::to_string(run.end_refresh));
  lines.push_back("zorbfame.scr " + std::to_string(run.table.size()) + " " +
                  hex_digest(fnv1a(run.table)));
  return lines;
}

void expect_as_blessed(const Played& stepped, std::string_view fixture) {
  const std::vector<std::string> lines = played_lines(stepped);
  EXPECT_EQ(first_difference(blessed_lines(fixture, lines), lines), "");
}

// Z, E and D by their scan codes.
const KeyEvent key_z{0x2C, false, true, 'Z'}, key_e{0x12, false, true, 'e'},
    key_d{0x20, false, true, 'd'}, key_backspace{scan::backspace, false, true, 8},
    key_enter{scan::enter, false, true, '\r'}, key_space{scan::space, false, true, ' '};

TEST(RefreshStepper, ANameEntryShowsWhatTheBlockingOneShows) {
  // Two keys in one refresh, one at the entry's first refresh, one taken back.
  const Keys keys = pressed_at(
      {{1, key_z}, {9, key_e}, {9, key_d}, {20, key_backspace}, {33, key_d}, {50, key_enter}});
  const Played stepped = run_stepped<NameEntry>(
      keys, [] { return name_entry(101, 46, 199); },
      [](Game& game, NameEntry& e) { return step(game, e); });
  ASSERT_GT(stepped.end_refresh, 40u);
  expect_as_blessed(stepped, "stepper_name_entry.txt");
}

TEST(RefreshStepper, TheHallOfFameAfterAGameShowsAndSavesWhatTheBlockingOneDoes) {
  // The caption's key, then the fade's delays between refreshes, the entry and the save.
  const Keys keys = pressed_at({{30, key_space}, {200, key_z}, {230, key_enter}});
  const Played stepped = run_stepped<GameOver>(
      keys, [] { return GameOver{}; }, [](Game& game, GameOver& over) { return step(game, over); });
  ASSERT_GE(stepped.end_refresh, 230u);
  EXPECT_NE(stepped.table.find("Z"), std::string::npos);
  expect_as_blessed(stepped, "stepper_game_over.txt");
}

// A routine that polls on and on without returning its wait would hang the front end that
// steps the machine; it is refused plainly instead.
TEST(RefreshStepper, APollingLoopWithoutAWaitIsRefusedPlainly) {
  GameOn<MachineClock> g(12 * 3600.0, Backend::Date{});
  RefreshStepper stepper(g.pc, g.backend);
  const std::vector<KeyEvent> none;
  int polls = 0;
  EXPECT_THROW(stepper.step(none,
                            [&] {
                              for (;;) {
                                (void)g.pc.read_key();
                                ++polls;
                              }
                              return Step::finished();
                            }),
               PollWithoutWait);
  EXPECT_GT(polls, 1000) << "a routine polls a while before it counts as a spin";
}

}  // namespace
