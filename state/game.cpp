/*
 * Lets callers that hold only a Game poll its timer slots.
 */
#include "state/game.h"

int16_t interval_elapsed(Game& game, int16_t slot, float seconds) {
  return interval_elapsed(game.pc, game.slots, slot, seconds);
}
