#pragma once
// The game program: start-up, the wave loop and the frame loop, then the farewell.
#include <functional>

#include "shell/zorbalon_watchers.h"

class Pc;
struct Game;

// One run of the program (until Esc, an error, or a restart unwinds out of it).
void run_zorbalon(Pc& pc, const std::function<void(const Game&)>& on_frame = {},
                  const std::function<void(const Game&)>& on_game_over = {},
                  const std::function<void(const Game&)>& on_name_entry = {});
// The whole program as the command line starts it: restarts and error reports included.
int zorbalon_program(Pc& pc, const std::function<void(const Game&)>& on_frame = {});
// The same for tools that watch a run (shell/zorbalon_watchers.h).
int zorbalon_program(Pc& pc, const ZorbalonWatchers& watchers);
