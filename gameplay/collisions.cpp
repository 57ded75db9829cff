// The collision pass: every contact of the frame, decided in a fixed order.
#include "gameplay/gameplay.h"
#include "gameplay/rules.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "state/game.h"
#include "state/game_rules.h"

namespace {

// Both ends included both ways: the box is width + 1 columns by height + 1 rows.
void shot_against_invaders(Game& game) {
  Playfield& f = game.field;
  for (int k = 1; k <= f.invaders.count; ++k) {
    Entity& inv = f.invaders[k];
    if (inv.state != entity_state::alive || f.shot_active != 1) continue;
    if (f.shot_y < inv.y || f.shot_y > inv.y + inv.height) continue;
    if (f.shot_x < inv.x || f.shot_x > inv.x + inv.width) continue;
    draw_sprite(game, inv.drawn_frame, inv.drawn_x, inv.drawn_y, true);
    // Also clears what the exclusive-or left where the shot overlapped the invader.
    erase_shot_segment(game, f.shot_drawn_x, f.shot_drawn_y);
    play_effect(game, effect::invader_hit);
    inv.state = entity_state::gone;
    f.shot_active = 0;
    f.invaders_left = int16_t(f.invaders_left - 1);
    add_score(game, invader_points(f, k));
    return;
  }
}

void bombs_against_track_ends(Game& game) {
  Playfield& f = game.field;
  for (int b = 1; b <= f.bombs.count; ++b) {
    Entity& bomb = f.bombs[b];
    for (int e = 1; e <= f.track_ends.count; ++e) {
      const Entity& end = f.track_ends[e];
      if (bomb.state == entity_state::gone) continue;
      if (!(end.y < bomb.y && bomb.y < end.y + game.assets.sprite_height)) continue;
      if (bomb.x < end.x || bomb.x > end.x + game.assets.sprite_width) continue;
      bomb.state = entity_state::gone;
      erase_bomb_at_drawn(game, bomb);
    }
  }
}

// Bombs fall one row a frame, so a bomb is at the cannon's row in exactly one frame.
void bombs_against_cannon(Game& game) {
  Playfield& f = game.field;
  for (int b = 1; b <= f.bombs.count; ++b) {
    Entity& bomb = f.bombs[b];
    if (bomb.state != entity_state::falling) continue;
    const int margin = rule::cannon_hit_margin;
    if (!(f.cannon_x + margin < bomb.x && bomb.x < f.cannon_x + f.cannon_width - margin)) continue;
    if (bomb.y != f.cannon_y) continue;
    bomb.state = entity_state::gone;
    f.cannon_alive = 0;
    erase_bomb_at_drawn(game, bomb);
  }
}

void shot_against_bombs(Game& game) {
  Playfield& f = game.field;
  for (int b = 1; b <= f.bombs.count; ++b) {
    Entity& bomb = f.bombs[b];
    if (bomb.state != entity_state::falling || f.shot_active != 1 || bomb.x != f.shot_x) continue;
    if (bomb.y < f.shot_y || bomb.y > f.shot_y + f.shot_length) continue;
    bomb.state = entity_state::gone;
    f.shot_active = 0;
    erase_bomb_at_drawn(game, bomb);
    erase_shot_segment(game, f.shot_x, f.shot_y);
    play_effect(game, effect::shot_meets_bomb);
  }
}

void shot_against_ship(Game& game) {
  Playfield& f = game.field;
  if (f.shot_active != 1 || f.ship_active != 1) return;
  if (!(f.shot_y < f.ship_y + game.assets.sprite_height)) return;
  if (!(f.ship_x < f.shot_x && f.shot_x < f.ship_x + game.assets.sprite_width)) return;
  if (f.ship_bonus != 0) {
    f.lives = int16_t(f.lives + rule::ship_bonus_lives);
    play_effect(game, effect::ship_bonus_hit);
  } else {
    play_effect(game, effect::ship_hit);
  }
  f.ship_active = 0;
  f.shot_active = 0;
  erase_shot_segment(game, f.shot_x, f.shot_y);
  // The ship is already off, so the status strip is redrawn at once.
  add_score(game, rule::ship_points);
}

// Destroyed invaders keep the place where they were hit, above this row, so in effect
// only a living invader can land.
void invaders_against_cannon_row(Game& game) {
  Playfield& f = game.field;
  for (int k = 1; k <= f.invaders.count; ++k) {
    const Entity& inv = f.invaders[k];
    if (inv.y + inv.height < f.cannon_y) continue;
    play_effect(game, effect::invaders_landed);
    game.pc.set_game_in_play(false);  // the game is over: its key wait is no play
    flush_keyboard(game.pc);
    wait_for_key(game.pc);
    game_over(game);
  }
}

}  // namespace

int16_t invader_points(const Playfield& field, int k) {
  const int row = (k - 1) / rule::formation_columns + 1;
  const int away = row - field.formation_columns - 1;
  return int16_t(rule::points_per_row * (away < 0 ? -away : away));
}

void resolve_collisions(Game& game) {
  shot_against_invaders(game);
  bombs_against_track_ends(game);
  bombs_against_cannon(game);
  shot_against_bombs(game);
  wear_bunkers_by_bombs(game);
  wear_bunkers_by_shot(game);
  shot_against_ship(game);
  invaders_against_cannon_row(game);
}
