/*
 * Plays one frame as nested resumable routines: the key poll, the moves, then the hits. Each
 * record keeps its own stage, and an unfinished Step is handed up to the caller, so the next call
 * resumes where the wait began. A nested record is made afresh just before its stage is entered.
 */
#include "shell/frame.h"

#include "gameplay/gameplay.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "services/timer_slots.h"
#include "state/game.h"
#include "state/game_rules.h"

Step step(Game& game, FramePlay& frame) {
  for (;;) {
    switch (frame.at) {
      case FramePlay::At::poll: {
        const KeyPoll poll = poll_key_once(game.pc);
        game.last_key = poll.key;
        // Set before the wait is returned, so the resumed call goes on to judge this key instead
        // of polling again.
        frame.at = FramePlay::At::after_poll;
        if (poll.wait_until_s) return Step::until(*poll.wait_until_s);
        break;
      }
      case FramePlay::At::after_poll:
        if (game.last_key == key_code::esc) return Step::finished();
        frame.moves = FrameMoves{};
        frame.at = FramePlay::At::moves;
        break;
      case FramePlay::At::moves: {
        const Step s = step(game, frame.moves);
        if (!s.done()) return s;
        frame.hits = FrameHits{};
        frame.at = FramePlay::At::hits;
        break;
      }
      case FramePlay::At::hits: {
        const Step s = step(game, frame.hits);
        // A game over ends the frame here too, without calling on_frame.
        if (!s.done() || game.game_over) return s;
        if (game.on_frame) game.on_frame(game);
        return Step::finished();
      }
    }
  }
}

Step step(Game& game, FrameMoves& moves) {
  for (;;) {
    switch (moves.at) {
      case FrameMoves::At::start:
        update_bombs(game);
        moves.march = MarchFormation{};
        moves.at = FrameMoves::At::march;
        break;
      case FrameMoves::At::march: {
        const Step s = step(game, moves.march);
        if (!s.done()) return s;
        // Asked only once the march is done, so once a frame however many calls the march takes; a
        // 1 also disarms the slot.
        if (interval_elapsed(game, timer_slot::ship_pass, rule::ship_pass_interval_s) == 1)
          game.field.ship_active = 1;
        moves.ship = ShipUpdate{};
        moves.at = FrameMoves::At::ship;
        break;
      }
      case FrameMoves::At::ship:
        return step(game, moves.ship);
    }
  }
}

Step step(Game& game, FrameHits& hits) {
  for (;;) {
    switch (hits.at) {
      case FrameHits::At::collisions: {
        const Step s = step(game, hits.collisions);
        // A game over from the collisions skips the cannon and its shot.
        if (!s.done() || game.game_over) return s;
        hits.cannon = CannonUpdate{};
        hits.at = FrameHits::At::cannon;
        break;
      }
      case FrameHits::At::cannon: {
        const Step s = step(game, hits.cannon);
        if (!s.done() || game.game_over) return s;
        update_shot(game);
        return Step::finished();
      }
    }
  }
}
