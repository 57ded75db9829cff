#pragma once
// The title screen as a stepped routine: the march's position, the fade in progress, and the
// ship's crossing until a key.
#include <cstdint>

#include "assets/palette_fade.h"
#include "seam/step.h"

struct Game;

struct TitleScreen {
  enum class At : uint8_t {
    march_poll,     // the previous position erased, a key polled
    march_key,      // the poll's answer (0 after its pacing wait)
    march_retrace,  // a position drawn, shown at the next refresh
    march_end,
    credits_fade_out,  // each fade, then what is drawn after it
    credits_fade_in,
    instructions_fade_out,
    instructions_fade_in,
    ship_retrace,
    ship_move,
    left,
  };
  At at = At::march_poll;
  int16_t k = 0;      // the invader pair, sprites k and k + 1
  int16_t frame = 0;  // which of the pair shows
  int16_t step = 0;   // the march's count to the next frame change
  int16_t x = 300;
  int16_t previous_x = 0;
  bool fades = false;
  PaletteFade fade;
  bool valid(RecordCheck& check, const Assets& assets) const;
};

// The invader pair chosen (the random numbers it takes), the march about to begin.
TitleScreen title_screen_start(Game& game);
// Done once a key ended the ship's crossings; the screen is then cleared.
Step step(Game& game, TitleScreen& title);
