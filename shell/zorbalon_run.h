#pragma once
// The game's whole run as a stepped routine: start-up, the waves, the game over or the
// farewell.
#include <cstdint>

#include "halloffame/game_over.h"
#include "seam/step.h"
#include "shell/farewell.h"
#include "shell/start_up.h"
#include "shell/wave_play.h"

struct Game;

struct ZorbalonRun {
  enum class At : uint8_t { start_up, waves, game_over, farewell, ended } at = At::start_up;
  StartUp start;
  WavePlay wave;
  GameOver over;
  Farewell farewell;
};
// A game over ends in the program's restart (RestartProgram), as the game always did.
Step step(Game& game, ZorbalonRun& run);
