// The march quickens as the formation thins out.
#include "gameplay/gameplay.h"
#include "shell/game.h"

namespace {

// The interval for the number of invaders left; a negative value keeps the current one.
float band_interval(int16_t invaders_left, int16_t wave) {
  if (invaders_left >= 23 && invaders_left <= 42) return 0.5f;
  if (invaders_left >= 9 && invaders_left <= 22) return 0.25f;
  if (invaders_left >= 5 && invaders_left <= 8) return 0.15f;
  if (invaders_left == 4) return 0.09f;
  if (invaders_left == 1) return wave == 25 ? 0.0f : 0.01f;
  return -1.0f;
}

}  // namespace

void update_march_speed(Game& game) {
  Playfield& f = game.field;
  const float interval = band_interval(f.invaders_left, f.wave);
  if (interval >= 0.0f) f.march_interval = interval;

  if (f.march_interval != f.last_march_interval) {
    if (f.invaders_left == 1)
      f.march_step = int16_t(f.march_step + 4);
    else if (f.invaders_left == 4 || (f.invaders_left >= 9 && f.invaders_left <= 22))
      f.march_step = int16_t(f.march_step + 1);
  }
  f.last_march_interval = f.march_interval;
}
