// The once-per-game set-up of the playfield records and variables.
#include "gameplay/gameplay.h"
#include "gameplay/rules.h"
#include "state/game.h"
#include "state/game_rules.h"

// Fills in the limits, sizes and speeds that the per-wave set-up and the frame steps read, then
// draws the track ends and the status strip. The formation, bunkers and cannon only get their
// values here; setup_wave places and draws them.
void setup_playfield(Game& game) {
  Playfield& f = game.field;
  const int16_t words = game.assets.sprite_words;
  const int16_t sprite_w = game.assets.sprite_width;

  f.invaders = {};
  f.invaders_left = f.invaders_total;
  f.formation_columns = rule::formation_columns;
  f.formation_rows = rule::formation_rows;
  f.column_pitch = 35;
  f.row_pitch = 20;
  f.formation_left = 35;
  f.step_down = int16_t(f.row_pitch / 2);
  // Two sprites per pair: next_frame wraps at this span, so with base 2 * words the frame goes 2,
  // 3, 2 times words.
  f.frame_span = int16_t(2 * words);
  f.lives = rule::lives_at_start;

  f.cannon_min_x = 60;
  f.cannon_max_x = int16_t(game.screen_max_x - 80);
  f.cannon_y = int16_t(game.screen_max_y - 14);
  f.cannon_speed = rule::cannon_speed;
  // The same start that setup_wave returns the cannon to.
  f.cannon_x = int16_t(f.cannon_max_x - 18);
  f.cannon_drawn_y = f.cannon_y;
  f.cannon_width = sprite_w;
  f.cannon_alive = 1;
  f.cannon_frame_base = f.cannon_frame = f.cannon_drawn_frame =
      int16_t(sprite_role::cannon * words);

  f.shot_length = rule::shot_length;
  f.shot_active = 0;
  f.shot_speed = rule::shot_speed;

  f.bombs = {};
  for (int b = 1; b <= f.bombs.count; ++b) {
    f.bombs[b].width = 1;
    f.bombs[b].height = 4;
    f.bombs[b].state = entity_state::gone;
  }
  f.bomb_speed = rule::bomb_speed;
  f.bomb_interval = rule::bomb_interval_s;

  f.bunkers = {};
  const int16_t bunker_x[3] = {80, 150, 220};
  // Records count from 1, the array from 0.
  for (int u = 1; u <= f.bunkers.count; ++u) {
    f.bunkers[u].x = bunker_x[u - 1];
    f.bunkers[u].y = 170;
    f.bunkers[u].width = 20;
    f.bunkers[u].height = 14;
  }

  // Just outside the cannon's two end positions; drawn once, never again.
  f.track_ends = {};
  f.track_ends[1].x = int16_t(f.cannon_min_x - sprite_w);
  f.track_ends[1].y = f.cannon_y;
  f.track_ends[1].frame = int16_t(sprite_role::left_track_end * words);
  f.track_ends[2].x = int16_t(f.cannon_max_x + sprite_w);
  f.track_ends[2].y = f.cannon_y;
  f.track_ends[2].frame = int16_t(sprite_role::right_track_end * words);
  for (int e = 1; e <= f.track_ends.count; ++e)
    draw_sprite(game, f.track_ends[e].frame, f.track_ends[e].x, f.track_ends[e].y);

  // Zero points still draw the strip and set the march interval, so lives, cannon_frame and
  // invaders_left must already be set.
  add_score(game, 0);
  f.wave = 1;
}
