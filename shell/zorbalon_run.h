#pragma once
// The game's whole run as a stepped routine: start-up, the waves, the game over or the
// farewell.
#include <cstdint>

#include "halloffame/game_over.h"
#include "seam/step.h"
#include "shell/farewell.h"
#include "shell/start_up.h"
#include "shell/wave_play.h"
#include "state/game_state.h"

struct Game;

struct ZorbalonRun {
  enum class At : uint8_t { start_up, waves, game_over, farewell, ended } at = At::start_up;
  StartUp start;
  WavePlay wave;
  GameOver over;
  Farewell farewell;
  // Against the Game read from the same blob.
  bool valid(RecordCheck& check, const SavedGame& game) const {
    // Play needs the formation and the march the playfield's set-up gave it.
    const bool set_up = at != At::waves || game.field.set_up(game.assets.sprite_words);
    return check.that(at <= At::ended &&
                          start.valid(check, game.assets, game.image_set_names.size()) &&
                          wave.valid(check) && over.valid(check, game.assets) &&
                          farewell.valid(check) && check.that(set_up, "the playfield"),
                      "the run");
  }
};
// A game over ends in the program's restart (RestartProgram), as the game always did.
Step step(Game& game, ZorbalonRun& run);
