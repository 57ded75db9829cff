// A machine saved at a chosen refresh and loaded elsewhere goes on exactly as the one saved:
// every later picture, sample and field of the Game is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "assets/palette_fade.h"
#include "gameplay/gameplay.h"
#include "halloffame/halloffame.h"
#include "screens/screens.h"
#include "shell/frame.h"
#include "shell/graphics_start.h"
#include "state/machine_blob.h"
#include "tests/state/machine_runs.h"
#include "tests/support/driven_routines.h"
#include "tests/support/test_machine.h"

namespace {

void tap(Pc& pc, uint8_t scan_code, char character = 0) {
  pc.keyboard_event(KeyEvent{scan_code, false, true, character});
  pc.keyboard_event(KeyEvent{scan_code, false, false, character});
}

// The player's keys before frame `frame`, the same on every machine: a shot every nine
// frames, and the cannon held right, then left, in long sweeps.
void play_keys(Pc& pc, int frame) {
  if (frame % 9 == 0) tap(pc, scan::space, ' ');
  const int sweep = frame % 120;
  if (sweep == 0) pc.keyboard_event(KeyEvent{scan::ctrl, false, true});
  if (sweep == 50) pc.keyboard_event(KeyEvent{scan::ctrl, false, false});
  if (sweep == 60) pc.keyboard_event(KeyEvent{scan::alt, false, true});
  if (sweep == 110) pc.keyboard_event(KeyEvent{scan::alt, false, false});
}

constexpr int wave_cleared_frame = 1000;

// One frame of play as the frame loop runs it, with the lives topped up so the game never
// leaves play, and a new wave when one is cleared. The keys' shots clear none in time, so
// the test clears the first at wave_cleared_frame, as if the rest had been shot then.
void play_one(Game& game, int frame) {
  game.field.lives = 3;
  if (frame == wave_cleared_frame) {
    for (Entity& invader : game.field.invaders.records) invader.state = entity_state::gone;
    game.field.invaders_left = 0;
  }
  if (game.field.invaders_left == 0) setup_wave(game);
  play_keys(game.pc, frame);
  ASSERT_TRUE(play_frame(game));
}

// The saved run: every frame's moment, and the blobs taken before some of them.
struct SavedPlay {
  std::vector<Moment> moments;  // after frame f, at f
  struct Save {
    int frame;  // taken before this frame
    std::vector<uint8_t> blob;
    uint64_t next_sample;
  };
  std::vector<Save> saves;
};

constexpr int play_frames = 1800;
constexpr double ear_lag_s = 0.3;  // what has finished for the game is still to be heard

SavedPlay play_and_save(const std::vector<int>& save_frames) {
  SavedPlay run;
  TestMachine a;
  Game game(a.pc);
  start_playfield_on_shipped_files(a, game);
  setup_wave(game);
  Listener ear{0, ear_lag_s};
  for (int frame = 0; frame < play_frames; ++frame) {
    if (std::find(save_frames.begin(), save_frames.end(), frame) != save_frames.end()) {
      // The game has just looked at its queue: notes it is done with are not all heard yet.
      (void)a.pc.speaker().pending(a.pc.now_s());
      run.saves.push_back({frame, save_machine(a.pc, game), ear.next_sample});
    }
    play_one(game, frame);
    run.moments.push_back(moment_of(a.pc, game, ear, a.backend.refreshes_passed()));
  }
  return run;
}

// Saves at refreshes of a long game drawn by a seeded generator (the cannon held or not,
// shots and bombs in the air, cannons lost, before and after a new wave), each loaded into a
// fresh machine in another folder that plays on with the same keys.
TEST(MachineBlob, PlayGoesOnInAFreshMachineAsInTheSavedOne) {
  std::mt19937 draw(23);
  std::vector<int> save_frames = {430};  // the cannon is held left here
  for (int i = 0; i < 5; ++i) save_frames.push_back(int(draw() % (play_frames - 200)));
  const SavedPlay saved = play_and_save(save_frames);
  ASSERT_GT(std::count_if(save_frames.begin(), save_frames.end(),
                          [](int f) { return f > wave_cleared_frame; }),
            0);

  for (const SavedPlay::Save& save : saved.saves) {
    SCOPED_TRACE("saved before frame " + std::to_string(save.frame));
    EXPECT_LE(save.blob.size(), 128u * 1024u);
    TestMachine b;
    copy_game_folder(b.dir);
    Game game(b.pc);
    load_machine(save.blob, b.pc, game);
    EXPECT_EQ(save_machine(b.pc, game), save.blob);  // save, load, save: the same bytes
    Listener ear{save.next_sample, ear_lag_s};
    const int last = std::min(play_frames, save.frame + 400);
    std::vector<Moment> seen;
    for (int frame = save.frame; frame < last; ++frame) {
      play_one(game, frame);
      seen.push_back(moment_of(b.pc, game, ear, b.backend.refreshes_passed()));
      ASSERT_EQ(seen.back(), saved.moments[size_t(frame)]) << "frame " << frame;
    }
    // The run after the save did something to compare: it moved, shot and sounded.
    EXPECT_GT(distinct_screens(seen), 100u);
    EXPECT_TRUE(any_sound(seen));
  }
}

// A screen that still waits inside the game's own code can be saved and loaded only where
// both machines stand at the same place in it: the second machine is brought there by the
// same keys, everything the blob holds is wiped, and the blob is loaded over it.
struct ScreenRun {
  TestMachine m;
  Game game{m.pc};
  Listener ear;
  std::vector<Moment> after;
  std::string answer;
};

void wipe(ScreenRun& run) {
  Pc& pc = run.m.pc;
  pc.reset_for_restart();
  pc.keyboard().reset();
  pc.set_game_in_play(!pc.game_in_play());
  pc.set_typing_wanted(!pc.typing_wanted());
  pc.loops_per_tick = 12345;
  pc.tick_mark = 1;
  run.game.last_key = 99;
  run.game.screen_max_x = run.game.screen_max_y = 1;
  run.game.slots = {};
  run.game.assets = {};
  run.game.field = {};
  ASSERT_TRUE(run.m.backend.resume_clock(0, 0, 0, {}));
}

struct ScreenCase {
  const char* what;
  std::function<void(ScreenRun&)> set_up;  // the folder, the screen mode, the keys
  std::function<std::string(ScreenRun&)> screen;
  uint64_t save_refresh;
};

// Runs the case to its end; at save_refresh saves into *saved, or wipes and loads `blob`.
void run_screen(const ScreenCase& c, ScreenRun& run, std::vector<uint8_t>* saved,
                const std::vector<uint8_t>* blob) {
  run.m.backend.last_refresh = 20000;
  c.set_up(run);
  run.m.backend.on_refresh = [&](uint64_t refresh) {
    if (refresh == c.save_refresh) {
      if (saved) *saved = save_machine(run.m.pc, run.game);
      if (blob) {
        wipe(run);
        load_machine(*blob, run.m.pc, run.game);
      }
    }
    const Moment now = moment_of(run.m.pc, run.game, run.ear, refresh);
    if (refresh >= c.save_refresh) run.after.push_back(now);
  };
  run.answer = c.screen(run);
  run.m.backend.on_refresh = nullptr;
}

void schedule_keys(ScreenRun& run, uint64_t first, uint64_t spacing,
                   const std::vector<std::pair<uint8_t, char>>& keys, bool extended = false) {
  uint64_t refresh = first;
  for (auto [scan_code, character] : keys) {
    run.m.backend.schedule(refresh, KeyEvent{scan_code, extended, true, character});
    run.m.backend.schedule(refresh, KeyEvent{scan_code, extended, false, character});
    refresh += spacing;
  }
}

std::vector<std::pair<uint8_t, char>> letters(std::string_view text) {
  std::vector<std::pair<uint8_t, char>> keys;
  for (char c : text) keys.emplace_back(us_key_for(c)->first, c);
  return keys;
}

void shipped_graphics(ScreenRun& run) {
  enter_graphics_screen(run.game);
  make_timer_slots(run.game);
  load_shipped_assets(run.m.dir, run.game);
}

const std::vector<ScreenCase> screen_cases = {
    {"the image-set menu",
     [](ScreenRun& run) {
       copy_game_folder(run.m.dir);
       for (const char* name : {"A.IMG", "B.IMG", "C.IMG"}) run.m.write_file(name, "x");
       run.m.pc.set_graphics_mode();
       schedule_keys(run, 5, 20,
                     {{scan::down, 0}, {scan::down, 0}, {scan::down, 0}, {scan::down, 0}}, true);
       schedule_keys(run, 90, 1, {{scan::enter, '\r'}});
     },
     [](ScreenRun& run) { return choose_image_set(run.game, "*.img"); }, 30},
    {"the name entry",
     [](ScreenRun& run) {
       shipped_graphics(run);
       schedule_keys(run, 20, 11, letters("Ada"));
       // x held across the save: its repeats come on after the load.
       const uint8_t x = us_key_for('x')->first;
       run.m.backend.schedule(45, KeyEvent{x, false, true, 'x'});
       run.m.backend.schedule(110, KeyEvent{x, false, false, 'x'});
       schedule_keys(run, 120, 7, letters("Lovelace"));
       schedule_keys(run, 200, 1, {{scan::enter, '\r'}});
     },
     [](ScreenRun& run) { return enter_name(run.game, 101, 46, 199); }, 50},
    {"a fade out and in", [](ScreenRun& run) { shipped_graphics(run); },
     [](ScreenRun& run) {
       fade_palette(run.m.pc, run.game.assets, 0, 255, 40, 0);
       fade_palette(run.m.pc, run.game.assets, 0, 255, 40, 1);
       return std::string();
     },
     12},
    {"the title screen",
     [](ScreenRun& run) {
       shipped_graphics(run);
       setup_playfield(run.game);
       schedule_keys(run, 1500, 1, {{scan::space, ' '}});
     },
     [](ScreenRun& run) {
       title_screen(run.game);
       return std::string();
     },
     700},
};

TEST(MachineBlob, WaitingScreensGoOnAfterALoadAsTheSavedOnes) {
  for (const ScreenCase& c : screen_cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> blob;
    ScreenRun saved, loaded;
    run_screen(c, saved, &blob, nullptr);
    ASSERT_FALSE(blob.empty());
    run_screen(c, loaded, nullptr, &blob);
    ASSERT_EQ(loaded.after.size(), saved.after.size());
    for (size_t i = 0; i < saved.after.size(); ++i)
      ASSERT_EQ(loaded.after[i], saved.after[i]) << "refresh " << saved.after[i].refresh;
    EXPECT_EQ(loaded.answer, saved.answer);
    EXPECT_EQ(save_machine(loaded.m.pc, loaded.game), save_machine(saved.m.pc, saved.game));
    EXPECT_GT(distinct_screens(saved.after), 2u) << saved.answer << " " << saved.after.size();
  }
}

}  // namespace
