// Invader bombs: dropped from the lowest invader of a column, one pixel a frame downwards.
#include "gameplay/gameplay.h"
#include "gameplay/rules.h"
#include "state/game.h"

namespace {

bool has_living_invader_below(const Playfield& f, int k) {
  for (int j = k + f.formation_columns; j <= f.invaders.count; j += f.formation_columns)
    if (f.invaders[j].state == entity_state::alive) return true;
  return false;
}

// The first candidate that draws a drop wins; one over the cannon drops almost always.
int find_dropper(Game& game) {
  const Playfield& f = game.field;
  for (int k = 1; k <= f.invaders.count; ++k) {
    const Entity& inv = f.invaders[k];
    if (inv.state == entity_state::gone || has_living_invader_below(f, k)) continue;
    const int16_t n = round_half_even(game.pc.random_unit() * 12.0f);
    if (n >= 2 && n <= 5) return k;
    const bool over_cannon = f.cannon_x <= inv.x && inv.x < f.cannon_x + f.cannon_width;
    if (over_cannon && n != 0) return k;
  }
  return 0;
}

// The bombs share one slot, so each expiry gives one drop attempt.
void try_drop(Game& game, Entity& bomb) {
  if (interval_elapsed(game, timer_slot::bomb_drop, game.field.bomb_interval) != 1) return;
  const int k = find_dropper(game);
  if (k == 0) return;
  const Entity& inv = game.field.invaders[k];
  bomb.state = inv.state;
  bomb.x = round_half_even(float(inv.x) + float(inv.width) / 2.0f);
  bomb.y = int16_t(inv.y + inv.height);
  bomb.drawn_x = bomb.x;
  bomb.drawn_y = bomb.y;
}

void fall(Game& game, Entity& bomb) {
  const Playfield& f = game.field;
  erase_bomb_at_drawn(game, bomb);
  bomb.y = int16_t(bomb.y + f.bomb_speed);
  if (bomb.y > game.screen_max_y) {
    bomb.state = entity_state::gone;
    return;
  }
  // The part below the screen's bottom is clipped by the line primitive.
  game.pc.draw_line(bomb.x, bomb.y, bomb.x, bomb.y + bomb.height, f.bomb_colour, -1,
                    LineKind::line);
  bomb.drawn_x = bomb.x;
  bomb.drawn_y = bomb.y;
}

}  // namespace

void update_bombs(Game& game) {
  Playfield& f = game.field;
  for (int b = 1; b <= f.bombs.count; ++b) {
    Entity& bomb = f.bombs[b];
    if (bomb.state == entity_state::gone)
      try_drop(game, bomb);
    else if (bomb.state == entity_state::falling)
      fall(game, bomb);
  }
}
