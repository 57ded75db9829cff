// The mystery ship: a pass across the status strip from right to left, animated up and
// down through six frames, carrying the bonus while it shows the last one.
#include "gameplay/gameplay.h"
#include "gameplay/play_steps.h"
#include "state/game.h"
#include "state/game_rules.h"
#include "state/playfield.h"

namespace {

constexpr int16_t start_x = 300;
constexpr int16_t strip_y = 1;

void put(Game& game, int sprite, int x, int y) {
  game.pc.put_sprite(x, y, game.assets.sprite(sprite), PutMode::copy);
}

// Its tune follows, and only then does the ship show.
void start_pass(Game& game) {
  Playfield& f = game.field;
  f.ship_frame_base = static_cast<int16_t>(sprite_role::first_ship * game.assets.sprite_words);
  f.ship_x = start_x;
  f.ship_y = strip_y;
  // The score and the spare cannons make way for the ship until the pass ends.
  for (int x = 1; x <= 300; x += 20) put(game, sprite_role::blank, x, strip_y);
}

void animate(Game& game) {
  Playfield& f = game.field;
  if (f.ship_counting_down == 0) {
    if (interval_elapsed(game, timer_slot::ship_animation, rule::ship_frame_interval_s) == 1)
      f.ship_frame = static_cast<int16_t>((f.ship_frame + 1) % 6);
    if (f.ship_frame == 5) {
      f.ship_counting_down = 1;
      f.ship_bonus = 1;
    }
  } else {
    if (interval_elapsed(game, timer_slot::ship_animation, rule::ship_frame_interval_s) == 1) {
      --f.ship_frame;
      f.ship_bonus = 0;
    }
    if (f.ship_frame == 0) f.ship_counting_down = 0;
  }
}

// The frame after the pass ended, at the left edge or shot down.
void end_pass(Game& game) {
  Playfield& f = game.field;
  put(game, sprite_role::blank, f.ship_x, strip_y);
  f.ship_x = start_x;
  // Polling with another interval re-arms a slot: the next pass, its animation and its tune
  // all count afresh from their next polls.
  interval_elapsed(game, timer_slot::ship_pass, 0.0f);
  interval_elapsed(game, timer_slot::ship_animation, 0.0f);
  interval_elapsed(game, timer_slot::ship_tune, 0.0f);
  f.ship_shown = 0;
  f.ship_active = 0;
  f.ship_counting_down = 0;  // ship_frame and ship_bonus carry over to the next pass
  add_score(game, 0);
}

void move_ship(Game& game) {
  Playfield& f = game.field;
  put(game, sprite_role::blank, f.ship_prev_x, f.ship_y);
  game.pc.put_sprite(
      f.ship_x, f.ship_y,
      game.assets.sprite_at(f.ship_frame_base + f.ship_frame * game.assets.sprite_words),
      PutMode::copy);
  animate(game);
  f.ship_prev_x = f.ship_x;
  f.ship_substep = static_cast<int16_t>((f.ship_substep + 1) % rule::ship_frames_per_pixel);
  if (f.ship_substep == rule::ship_frames_per_pixel - 1) --f.ship_x;
  if (f.ship_x <= 1) f.ship_active = 0;
}

}  // namespace

Step step(Game& game, ShipUpdate& ship) {
  Playfield& f = game.field;
  for (;;) {
    switch (ship.at) {
      case ShipUpdate::At::start:
        if (f.ship_active != 1) {
          if (f.ship_shown == 1) end_pass(game);
          return Step::finished();
        }
        if (f.ship_shown == 0) {
          start_pass(game);
          ship.tune = effect_play(effect::ship_tune);
          ship.at = ShipUpdate::At::first_tune;
        } else {
          ship.at = ShipUpdate::At::tune_due;
        }
        break;
      case ShipUpdate::At::first_tune: {
        const Step s = step(game, ship.tune);
        if (!s.done()) return s;
        f.ship_shown = 1;
        ship.at = ShipUpdate::At::tune_due;
        break;
      }
      case ShipUpdate::At::tune_due:
        if (interval_elapsed(game, timer_slot::ship_tune, 3.0f) == 1) {
          ship.tune = effect_play(effect::ship_tune);
          ship.at = ShipUpdate::At::tune;
        } else {
          ship.at = ShipUpdate::At::move;
        }
        break;
      case ShipUpdate::At::tune: {
        const Step s = step(game, ship.tune);
        if (!s.done()) return s;
        ship.at = ShipUpdate::At::move;
        break;
      }
      case ShipUpdate::At::move:
        move_ship(game);
        return Step::finished();
    }
  }
}
