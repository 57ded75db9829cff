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
  bool valid(RecordCheck& check, const Assets& assets, size_t image_set_names) const {
    return check.that(at <= At::ended && start.valid(check, assets, image_set_names) &&
                          wave.valid(check) && over.valid(check, assets) && farewell.valid(check),
                      "the run");
  }
};
// A game over ends in the program's restart (RestartProgram), as the game always did.
Step step(Game& game, ZorbalonRun& run);
