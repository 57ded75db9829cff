#include "shell/frame.h"

#include "gameplay/gameplay.h"
#include "services/keys.h"
#include "services/timer_slots.h"
#include "state/game.h"
#include "state/game_rules.h"

bool play_frame(Game& game) {
  game.last_key = poll_key(game.pc);
  if (game.last_key == key_code::esc) return false;
  move_bombs_invaders_ship(game);
  settle_hits_cannon_shot(game);
  if (game.on_frame) game.on_frame(game);
  return true;
}

void move_bombs_invaders_ship(Game& game) {
  update_bombs(game);
  march_formation(game);
  if (interval_elapsed(game, timer_slot::ship_pass, rule::ship_pass_interval_s) == 1)
    game.field.ship_active = 1;
  update_ship(game);
}

void settle_hits_cannon_shot(Game& game) {
  resolve_collisions(game);
  update_cannon(game);
  update_shot(game);
}
