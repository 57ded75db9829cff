// The formation's sideways march, its step down at the edges, and its redraw.
#include "gameplay/gameplay.h"
#include "gameplay/play_steps.h"
#include "gameplay/rules.h"
#include "state/game.h"

namespace {

// A grown step can carry the last invader up to 3 pixels past a side; only then is the
// sprite clipped, so the game never stops there while its x still follows the rule.
void draw_invader_sprite(Game& game, int word_offset, int x, int y) {
  const int right = x + game.assets.sprite_width - 1;
  if (x < 0 || right > game.screen_max_x)
    game.pc.put_sprite_clipped(x, y, game.assets.sprite_at(word_offset), PutMode::copy);
  else
    draw_sprite(game, word_offset, x, y);
}

void march_tick(Game& game) {
  Playfield& f = game.field;
  int seen = 0;
  bool at_edge = false;
  for (int k = 1; k <= f.invaders.count; ++k) {
    Entity& inv = f.invaders[k];
    if (inv.state == entity_state::gone) continue;
    ++seen;
    if (f.march_direction == 1) {
      inv.x = int16_t(inv.x - f.march_step);
      if (inv.x <= f.march_step) at_edge = true;
    } else {
      inv.x = int16_t(inv.x + f.march_step);
      if (inv.x > game.screen_max_x - inv.width - f.march_step) at_edge = true;
    }
    // Only once the pass has moved every living invader does the whole formation step down.
    if (seen == f.invaders_left && at_edge) {
      for (int j = 1; j <= f.invaders.count; ++j) {
        Entity& other = f.invaders[j];
        if (other.state != entity_state::gone) other.y = int16_t(other.y + f.step_down);
      }
      at_edge = false;
      f.march_direction = int16_t(f.march_direction == 0 ? 1 : 0);
    }
  }
  f.formation_redraw = 1;
}

void redraw_formation(Game& game) {
  Playfield& f = game.field;
  const int16_t words = game.assets.sprite_words;
  for (int k = f.invaders.count; k >= 1; --k) {
    Entity& inv = f.invaders[k];
    if (inv.state == entity_state::gone) continue;
    draw_invader_sprite(game, sprite_role::blank * words, inv.drawn_x, inv.drawn_y);
    inv.frame = next_frame(inv.frame, inv.frame_base, words, f.frame_span);
    draw_invader_sprite(game, inv.frame, inv.x, inv.y);
    inv.drawn_x = inv.x;
    inv.drawn_y = inv.y;
    inv.drawn_frame = inv.frame;
  }
}

}  // namespace

Step step(Game& game, MarchFormation& march) {
  for (;;) {
    switch (march.at) {
      case MarchFormation::At::start:
        if (interval_elapsed(game, timer_slot::march, game.field.march_interval) == 1)
          march_tick(game);
        // The one retrace wait of play: it paces every frame, tick or not.
        march.at = MarchFormation::At::after_retrace;
        return Step::until(game.pc.next_retrace_s());
      case MarchFormation::At::after_retrace:
        if (game.field.formation_redraw != 1) return Step::finished();
        redraw_formation(game);
        march.beat = effect_play(effect::march_beat);
        march.at = MarchFormation::At::beat;
        break;
      case MarchFormation::At::beat: {
        const Step s = step(game, march.beat);
        if (!s.done()) return s;
        game.field.formation_redraw = 0;
        return Step::finished();
      }
    }
  }
}
