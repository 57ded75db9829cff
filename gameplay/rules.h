#pragma once
// Small rules the gameplay files share; not part of the frame loop's interface.
#include <cmath>
#include <cstdint>

#include "state/playfield.h"

struct Game;

// Nearest integer, halves to even, of a value the game computes in single precision.
inline int16_t round_half_even(float value) { return static_cast<int16_t>(std::lrint(value)); }

// The two-frame toggle of a pair whose first frame starts at `base`.
inline int16_t next_frame(int16_t frame, int16_t base, int16_t sprite_words, int16_t frame_span) {
  return static_cast<int16_t>((frame + sprite_words) % frame_span + base);
}

// Points for shooting invader k (1..36): 30 for the top row down to 5 for the bottom one.
int16_t invader_points(const Playfield& field, int k);

// A bomb's five-pixel line in colour 0, at its drawn or its current position.
void erase_bomb_at_drawn(Game& game, const Entity& bomb);
void erase_bomb_at_current(Game& game, const Entity& bomb);
// The shot's segment in colour 0 at (x, y) to (x, y + shot_length).
void erase_shot_segment(Game& game, int x, int y);

// The collision pass's two wear tests: bombs biting from above, the shot from below.
void wear_bunkers_by_bombs(Game& game);
void wear_bunkers_by_shot(Game& game);
