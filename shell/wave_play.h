#pragma once
// A whole wave of play as one stepped routine: its set-up, the get-ready caption, then a
// frame a refresh until the formation is gone or Esc ends the play.
#include <cstdint>

#include "screens/screens.h"
#include "shell/frame.h"

struct Game;

// Done when the wave is over, the wave number then counted on; game.last_key is Esc when
// Esc ended it, and game.game_over is set when the play came to its game over instead.
struct WavePlay {
  enum class At : uint8_t { set_up, get_ready, frame };
  At at = At::set_up;
  GetReady get_ready{};
  FramePlay frame{};
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::frame && get_ready.valid(check) && frame.valid(check), "the wave");
  }
};
Step step(Game& game, WavePlay& wave);
