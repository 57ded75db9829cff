// The cannon's one shot: fired with the space bar, two rows a frame upwards.
#include "gameplay/gameplay.h"
#include "gameplay/rules.h"
#include "services/keys.h"
#include "state/game.h"

void update_shot(Game& game) {
  Playfield& f = game.field;
  if (f.shot_active == 0) {
    if (game.last_key != key_code::space) return;
    f.shot_x = round_half_even(float(f.cannon_x) + float(f.cannon_width) / 2.0f);
    f.shot_y = int16_t(f.cannon_y - 1);
    f.shot_active = 1;
    // The cannon's corner, not the shot's start: the first flight frame erases there.
    f.shot_drawn_x = f.cannon_x;
    f.shot_drawn_y = f.cannon_y;
    return;
  }

  erase_shot_segment(game, f.shot_drawn_x, f.shot_drawn_y);
  f.shot_y = int16_t(f.shot_y - f.shot_speed);
  // Without a mystery ship the shot stays out of the status strip.
  const int top = f.ship_active != 0 ? 1 : game.assets.sprite_height + 1;
  if (f.shot_y < top) {
    f.shot_active = 0;
    return;
  }
  f.shot_colour = int16_t((f.shot_colour + 1) % 16 + 48);
  game.pc.draw_line(f.shot_x, f.shot_y, f.shot_x, f.shot_y + f.shot_length, f.shot_colour, -1,
                    LineKind::filled_box);
  f.shot_drawn_x = f.shot_x;
  f.shot_drawn_y = f.shot_y;
}
