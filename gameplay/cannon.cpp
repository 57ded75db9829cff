// The player's cannon: steered by the shift flags, redrawn only when it moves.
#include "devices/memory.h"
#include "gameplay/gameplay.h"
#include "gameplay/play_steps.h"
#include "gameplay/rules.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "state/game.h"

namespace {

constexpr uint8_t ctrl_down = 4;
constexpr uint8_t alt_down = 8;

void steer_cannon(Game& game) {
  Playfield& f = game.field;
  game.pc.set_memory_segment(bios_data_segment);
  const uint8_t flags = game.pc.peek_byte(bios_shift_flags);
  // Either Ctrl or either Alt: the flags do not tell left from right keys.
  if (flags & ctrl_down) f.cannon_x = int16_t(f.cannon_x + f.cannon_speed);
  if (flags & alt_down) f.cannon_x = int16_t(f.cannon_x - f.cannon_speed);
  if (f.cannon_x > f.cannon_max_x) f.cannon_x = f.cannon_max_x;
  if (f.cannon_x < f.cannon_min_x) f.cannon_x = f.cannon_min_x;

  if (f.cannon_x == f.cannon_drawn_x) return;
  draw_sprite(game, f.cannon_drawn_frame, f.cannon_drawn_x, f.cannon_drawn_y, true);
  f.cannon_frame =
      next_frame(f.cannon_frame, f.cannon_frame_base, game.assets.sprite_words, f.frame_span);
  draw_sprite(game, f.cannon_frame, f.cannon_x, f.cannon_y);
  f.cannon_drawn_x = f.cannon_x;
  f.cannon_drawn_y = f.cannon_y;
  f.cannon_drawn_frame = f.cannon_frame;
}

// One step of the explosion, one a refresh; at its end the cannon is lost, and with the
// last one the game.
void explode_cannon(Game& game) {
  Playfield& f = game.field;
  // Keys pressed during the explosion must not fire a shot afterwards.
  flush_keyboard(game.pc);
  if (cannon_explosion_step(game, f.cannon_x, f.cannon_y) != 1) return;
  f.lives = int16_t(f.lives - 1);
  add_score(game, 0);
  if (f.lives == 0) {
    game.pc.set_game_in_play(false);  // the hall of fame that follows is no play
    game.game_over = true;
    return;
  }
  for (int b = 1; b <= f.bombs.count; ++b) {
    f.bombs[b].state = entity_state::gone;
    erase_bomb_at_current(game, f.bombs[b]);
  }
  f.cannon_alive = 1;
  draw_sprite(game, f.cannon_frame, f.cannon_x, f.cannon_y);
}

}  // namespace

// Nothing else of the game runs until the explosion has played out.
Step step(Game& game, CannonUpdate& cannon) {
  Playfield& f = game.field;
  for (;;) {
    switch (cannon.at) {
      case CannonUpdate::At::start:
        if (f.cannon_alive != 0) {
          steer_cannon(game);
          return Step::finished();
        }
        cannon.sound = effect_play(effect::cannon_destroyed);
        cannon.at = CannonUpdate::At::destroyed_sound;
        break;
      case CannonUpdate::At::destroyed_sound: {
        const Step s = step(game, cannon.sound);
        if (!s.done()) return s;
        cannon.at = CannonUpdate::At::exploding;
        break;
      }
      case CannonUpdate::At::exploding:
        if (f.cannon_alive == 1) return Step::finished();
        explode_cannon(game);
        if (game.game_over) return Step::finished();
        cannon.at = CannonUpdate::At::after_retrace;
        return Step::until(game.pc.next_retrace_s());
      case CannonUpdate::At::after_retrace:
        cannon.at = CannonUpdate::At::exploding;
        break;
    }
  }
}
