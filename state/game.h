#pragma once
// The game program's one object: every piece of program-wide state, grouped by the part
// that owns it. A restart drops it and builds a new one, so each run is a first run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "pc/pc.h"
#include "services/timer_slots.h"
#include "state/playfield.h"

struct Game {
  explicit Game(Pc& machine) : pc(machine) {}
  Pc& pc;
  int16_t last_key = 0;
  // The play has come to its game over (the last cannon lost, or the formation landed): the
  // frame's routines end where they stand, and the run goes on to the game over.
  bool game_over = false;
  int16_t screen_max_x = 0;
  int16_t screen_max_y = 0;
  TimerSlots slots;
  Assets assets;
  Playfield field;
  // The image-set menu's sorted list of names, while the menu is shown.
  std::vector<std::string> image_set_names;
  // Called after every frame of play (zorbsim's trace); empty in the real program.
  std::function<void(const Game&)> on_frame;
  // Called once when a game is over, before the hall of fame (tools that watch a run).
  std::function<void(const Game&)> on_game_over;
  // Called when the name entry begins, its keyboard emptied (tools that watch a run).
  std::function<void(const Game&)> on_name_entry;
};

// Slot polls through the game's slots.
int16_t interval_elapsed(Game& game, int16_t slot, float seconds);
