/*
 * Plays one wave: set-up, the get-ready stage, then frame after frame until Esc, a game over or no
 * invaders left.
 */
#include "shell/wave_play.h"

#include "gameplay/gameplay.h"
#include "services/keys.h"
#include "state/game.h"

Step step(Game& game, WavePlay& wave) {
  for (;;) {
    switch (wave.at) {
      case WavePlay::At::set_up:
        setup_wave(game);
        wave.get_ready = GetReady{};
        wave.at = WavePlay::At::get_ready;
        break;
      case WavePlay::At::get_ready: {
        const Step s = step(game, wave.get_ready);
        if (!s.done()) return s;
        wave.frame = FramePlay{};
        wave.at = WavePlay::At::frame;
        break;
      }
      case WavePlay::At::frame: {
        const Step s = step(game, wave.frame);
        if (!s.done() || game.game_over) return s;
        if (game.last_key == key_code::esc || game.field.invaders_left == 0) {
          // Counted on after Esc as well; a game over has already returned above with the number
          // unchanged.
          game.field.wave += 1;
          return Step::finished();
        }
        // A fresh record puts the next frame back at its key poll.
        wave.frame = FramePlay{};
        break;
      }
    }
  }
}
