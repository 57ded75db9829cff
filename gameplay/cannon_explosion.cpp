// The cannon's explosion: sprites 16 to 19, then the blank, one every 0.4 s.
#include "gameplay/gameplay.h"
#include "gameplay/rules.h"
#include "state/game.h"
#include "state/game_rules.h"

namespace {
constexpr int explosion_steps = Playfield::explosion_steps;
}  // namespace

int16_t cannon_explosion_step(Game& game, int16_t x, int16_t y) {
  Playfield& f = game.field;
  // Until the interval has elapsed nothing is drawn or advanced, so this can be called on every
  // refresh.
  if (interval_elapsed(game, timer_slot::cannon_explosion, rule::cannon_explosion_step_s) != 1)
    return 0;
  draw_sprite(game, (sprite_role::first_explosion + f.explosion_frame) * game.assets.sprite_words,
              x, y);
  // Wrapping to 0 marks the last step and leaves the counter ready for the next explosion.
  f.explosion_frame = int16_t((f.explosion_frame + 1) % explosion_steps);
  return f.explosion_frame == 0 ? 1 : 0;
}
