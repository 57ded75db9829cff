#pragma once
// What a tool that watches the game's run is told (zorbsim's trace, player and logs): every
// start of the program, the first and each restart, before it begins, and the Game's own
// moments. A watcher reads what it is given and returns; it never runs the machine.
#include <functional>

class Pc;
struct Game;

struct ZorbalonWatchers {
  std::function<void(Pc&)> on_start;
  std::function<void(const Game&)> on_frame, on_game_over, on_name_entry;
};
