// Invader bombs: dropped from the lowest invader of a column, one pixel a frame downwards.
#include "gameplay/gameplay.h"
#include "gameplay/rules.h"
#include "shell/state/game.h"

namespace {

// The three bombs share this slot, so each expiry gives one drop attempt.
constexpr int16_t bomb_slot = 2;

bool has_living_invader_below(const Playfield& f, int k) {
  for (int j = k + f.formation_columns; j <= 36; j += f.formation_columns)
    if (f.invaders[j].state == 1) return true;
  return false;
}

// The first candidate that draws a drop wins; one over the cannon drops almost always.
int find_dropper(Game& game) {
  const Playfield& f = game.field;
  for (int k = 1; k <= 36; ++k) {
    const Entity& inv = f.invaders[k];
    if (inv.state == 0 || has_living_invader_below(f, k)) continue;
    const int16_t n = round_half_even(game.pc.random_unit() * 12.0f);
    if (n >= 2 && n <= 5) return k;
    const bool over_cannon = f.cannon_x <= inv.x && inv.x < f.cannon_x + f.cannon_width;
    if (over_cannon && n != 0) return k;
  }
  return 0;
}

void try_drop(Game& game, Entity& bomb) {
  if (interval_elapsed(game, bomb_slot, game.field.bomb_interval) != 1) return;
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
    bomb.state = 0;
    return;
  }
  // The part below the screen's bottom is clipped by the line primitive.
  game.pc.draw_line(bomb.x, bomb.y, bomb.x, bomb.y + bomb.height, f.bomb_colour, -1,
                    int(LineKind::line));
  bomb.drawn_x = bomb.x;
  bomb.drawn_y = bomb.y;
}

}  // namespace

void update_bombs(Game& game) {
  for (int b = 1; b <= 3; ++b) {
    Entity& bomb = game.field.bombs[b];
    if (bomb.state == 0)
      try_drop(game, bomb);
    else if (bomb.state == 1)
      fall(game, bomb);
  }
}
