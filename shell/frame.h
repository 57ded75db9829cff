#pragma once
// One frame of play, in its fixed order. The frame loop runs play_frame; the two halves are
// there for a caller that must act between the moves and the hits (a test's marksman).
#include <cstdint>

#include "gameplay/play_steps.h"

struct Game;

// The halves of a frame and the frame as stepped routines: the moves (bombs, the march,
// which waits for the retrace: one frame per display refresh, the ship), the hits (every
// kind, then the cannon and its shot), and the frame (the key, then both halves).
struct FrameMoves {
  enum class At : uint8_t { start, march, ship };
  At at = At::start;
  MarchFormation march{};
  ShipUpdate ship{};
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::ship && march.valid(check) && ship.valid(check),
                      "the frame's moves");
  }
};
Step step(Game& game, FrameMoves& moves);

struct FrameHits {
  enum class At : uint8_t { collisions, cannon };
  At at = At::collisions;
  CollisionPass collisions{};
  CannonUpdate cannon{};
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::cannon && collisions.valid(check) && cannon.valid(check),
                      "the frame's hits");
  }
};
Step step(Game& game, FrameHits& hits);

// Done at the frame's end; game.last_key is then Esc when Esc ended the play.
struct FramePlay {
  enum class At : uint8_t { poll, after_poll, moves, hits };
  At at = At::poll;
  FrameMoves moves{};
  FrameHits hits{};
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::hits && moves.valid(check) && hits.valid(check), "the frame");
  }
};
Step step(Game& game, FramePlay& frame);
