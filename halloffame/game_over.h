#pragma once
// The end of a game as a stepped routine: the caption over the frozen playfield until a
// key, then the hall of fame. What follows (a fresh run) is the caller's.
#include <cstdint>

#include "halloffame/hall_of_fame.h"
#include "seam/step.h"
#include "services/keys.h"

struct Game;

struct GameOver {
  enum class At : uint8_t { start, caption, hall_of_fame, done } at = At::start;
  KeyWait key;
  HallOfFame fame;
  bool valid(RecordCheck& check, const Assets& assets) const {
    return check.that(at <= At::done && fame.valid(check, assets), "the game over");
  }
};

Step step(Game& game, GameOver& over);
