// The collision pass: every contact of the frame, decided in a fixed order.
#include "gameplay/gameplay.h"
#include "gameplay/play_steps.h"
#include "gameplay/rules.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "state/game.h"
#include "state/game_rules.h"

namespace {

// Both ends included both ways: the box is width + 1 columns by height + 1 rows. The first
// invader hit (0 when none) is erased; its sound and the rest of the hit come after.
int shot_against_invaders(Game& game) {
  Playfield& f = game.field;
  for (int k = 1; k <= f.invaders.count; ++k) {
    const Entity& inv = f.invaders[k];
    if (inv.state != entity_state::alive || f.shot_active != 1) continue;
    if (f.shot_y < inv.y || f.shot_y > inv.y + inv.height) continue;
    if (f.shot_x < inv.x || f.shot_x > inv.x + inv.width) continue;
    draw_sprite(game, inv.drawn_frame, inv.drawn_x, inv.drawn_y, true);
    // Also clears what the exclusive-or left where the shot overlapped the invader.
    erase_shot_segment(game, f.shot_drawn_x, f.shot_drawn_y);
    return k;
  }
  return 0;
}

void count_invader_hit(Game& game, int k) {
  Playfield& f = game.field;
  f.invaders[k].state = entity_state::gone;
  f.shot_active = 0;
  f.invaders_left = int16_t(f.invaders_left - 1);
  add_score(game, invader_points(f, k));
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

// From bomb `first` on: the first bomb that meets the shot (0 when none), taken off with the
// shot; its sound comes after, then the test goes on with the next bomb.
int shot_against_bombs(Game& game, int first) {
  Playfield& f = game.field;
  for (int b = first; b <= f.bombs.count; ++b) {
    Entity& bomb = f.bombs[b];
    if (bomb.state != entity_state::falling || f.shot_active != 1 || bomb.x != f.shot_x) continue;
    if (bomb.y < f.shot_y || bomb.y > f.shot_y + f.shot_length) continue;
    bomb.state = entity_state::gone;
    f.shot_active = 0;
    erase_bomb_at_drawn(game, bomb);
    erase_shot_segment(game, f.shot_x, f.shot_y);
    return b;
  }
  return 0;
}

// The sound of the ship's hit (0 when there is none); the rest of it follows the sound.
int16_t shot_against_ship(Game& game) {
  Playfield& f = game.field;
  if (f.shot_active != 1 || f.ship_active != 1) return 0;
  if (!(f.shot_y < f.ship_y + game.assets.sprite_height)) return 0;
  if (!(f.ship_x < f.shot_x && f.shot_x < f.ship_x + game.assets.sprite_width)) return 0;
  if (f.ship_bonus == 0) return effect::ship_hit;
  f.lives = int16_t(f.lives + rule::ship_bonus_lives);
  return effect::ship_bonus_hit;
}

void take_ship_off(Game& game) {
  Playfield& f = game.field;
  f.ship_active = 0;
  f.shot_active = 0;
  erase_shot_segment(game, f.shot_x, f.shot_y);
  // The ship is already off, so the status strip is redrawn at once.
  add_score(game, rule::ship_points);
}

// Destroyed invaders keep the place where they were hit, above this row, so in effect
// only a living invader can land: the first invader from `first` on that has landed, or 0.
int invaders_against_cannon_row(const Game& game, int first) {
  const Playfield& f = game.field;
  for (int k = first; k <= f.invaders.count; ++k) {
    const Entity& inv = f.invaders[k];
    if (inv.y + inv.height >= f.cannon_y) return k;
  }
  return 0;
}

// The shot against the invaders and the bombs, up to the bunkers.
Step step_shot_bombs(Game& game, CollisionPass& hits) {
  using At = CollisionPass::At;
  for (;;) {
    switch (hits.at) {
      case At::shot_invaders:
        hits.index = int16_t(shot_against_invaders(game));
        if (hits.index == 0) {
          hits.at = At::bomb_passes;
        } else {
          hits.sound = effect_play(effect::invader_hit);
          hits.at = At::invader_hit_sound;
        }
        break;
      case At::invader_hit_sound: {
        const Step s = step(game, hits.sound);
        if (!s.done()) return s;
        count_invader_hit(game, hits.index);
        hits.at = At::bomb_passes;
        break;
      }
      case At::bomb_passes:
        bombs_against_track_ends(game);
        bombs_against_cannon(game);
        hits.index = 1;
        hits.at = At::shot_bombs;
        break;
      case At::shot_bombs:
        hits.index = int16_t(shot_against_bombs(game, hits.index));
        if (hits.index == 0) return Step::finished();  // on to the bunkers
        hits.sound = effect_play(effect::shot_meets_bomb);
        hits.at = At::shot_bomb_sound;
        break;
      case At::shot_bomb_sound: {
        const Step s = step(game, hits.sound);
        if (!s.done()) return s;
        hits.index = int16_t(hits.index + 1);
        hits.at = At::shot_bombs;
        break;
      }
      default:
        return Step::finished();
    }
  }
}

// The bunkers, the ship and the landing.
Step step_bunkers_ship_landing(Game& game, CollisionPass& hits) {
  using At = CollisionPass::At;
  for (;;) {
    switch (hits.at) {
      case At::bunkers_ship: {
        wear_bunkers_by_bombs(game);
        wear_bunkers_by_shot(game);
        const int16_t ship_sound = shot_against_ship(game);
        hits.index = 1;
        if (ship_sound == 0) {
          hits.at = At::landing;
        } else {
          hits.sound = effect_play(ship_sound);
          hits.at = At::ship_hit_sound;
        }
        break;
      }
      case At::ship_hit_sound: {
        const Step s = step(game, hits.sound);
        if (!s.done()) return s;
        take_ship_off(game);
        hits.at = At::landing;
        break;
      }
      case At::landing:
        hits.index = int16_t(invaders_against_cannon_row(game, hits.index));
        if (hits.index == 0) return Step::finished();
        hits.sound = effect_play(effect::invaders_landed);
        hits.at = At::landing_sound;
        break;
      case At::landing_sound: {
        const Step s = step(game, hits.sound);
        if (!s.done()) return s;
        game.pc.set_game_in_play(false);  // the game is over: its key wait is no play
        flush_keyboard(game.pc);
        hits.key = KeyWait{};
        hits.at = At::landing_key;
        break;
      }
      case At::landing_key: {
        const Step s = step(game.pc, hits.key);
        if (!s.done()) return s;
        game.game_over = true;
        return Step::finished();
      }
      default:
        return Step::finished();
    }
  }
}

}  // namespace

int16_t invader_points(const Playfield& field, int k) {
  const int row = (k - 1) / rule::formation_columns + 1;
  const int away = row - field.formation_columns - 1;
  return int16_t(rule::points_per_row * (away < 0 ? -away : away));
}

Step step(Game& game, CollisionPass& hits) {
  if (hits.at < CollisionPass::At::bunkers_ship) {
    const Step s = step_shot_bombs(game, hits);
    if (!s.done()) return s;
    hits.at = CollisionPass::At::bunkers_ship;
  }
  return step_bunkers_ship_landing(game, hits);
}
