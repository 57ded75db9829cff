// The top of every wave: fresh bunkers, the cannon back at its start, a new formation.
#include "gameplay/gameplay.h"
#include "gameplay/rules.h"
#include "state/game.h"

void setup_wave(Game& game) {
  Playfield& f = game.field;
  const int16_t words = game.assets.sprite_words;

  apply_wave_table(game);

  for (int b = 1; b <= f.bombs.count; ++b) {
    f.bombs[b].state = entity_state::gone;
    erase_bomb_at_drawn(game, f.bombs[b]);
    erase_bomb_at_current(game, f.bombs[b]);
  }

  for (int u = 1; u <= f.bunkers.count; ++u)
    draw_sprite(game, (sprite_role::first_bunker + u - 1) * words, f.bunkers[u].x, f.bunkers[u].y);

  draw_sprite(game, sprite_role::blank * words, f.cannon_x, f.cannon_y);
  f.cannon_x = f.cannon_drawn_x = int16_t(f.cannon_max_x - 18);
  draw_sprite(game, f.cannon_frame, f.cannon_x, f.cannon_y);

  f.invaders_left = f.invaders_total;
  f.formation_redraw = 1;

  // Nothing of the formation is drawn here: the first march call of the wave draws it.
  for (int k = 1; k <= f.invaders.count; ++k) {
    const int r = (k - 1) / f.formation_columns;
    const int c = (k - 1) % f.formation_columns;
    Entity& inv = f.invaders[k];
    inv.x = inv.drawn_x = int16_t(f.formation_left + f.column_pitch * c);
    inv.y = inv.drawn_y = int16_t(f.formation_top + f.row_pitch * r);
    inv.width = game.assets.sprite_width;
    inv.height = game.assets.sprite_height;
    inv.reserved_a = 1;
    inv.state = entity_state::alive;
    inv.frame_base = inv.frame = inv.drawn_frame = int16_t(2 * r * words);
  }
}
