#pragma once
// The game's whole run as a stepped routine: start-up, the waves, the farewell.
#include <cstdint>

#include "seam/step.h"
#include "shell/farewell.h"
#include "shell/start_up.h"

struct Game;

struct ZorbalonRun {
  enum class At : uint8_t { start_up, waves, farewell, ended } at = At::start_up;
  StartUp start;
  Farewell farewell;
};
// The waves are one step for now: they wait inside it.
Step step(Game& game, ZorbalonRun& run);
