// The march quickens as the formation thins out.
#include "gameplay/gameplay.h"
#include "state/game.h"

namespace {

struct SpeedBand {
  int16_t fewest, most;  // invaders left
  float interval;
  int16_t step_rise;  // added to the step when the band's interval is new
};

// 2 or 3 left keep the interval of 4; the last invader is faster still (see below).
constexpr SpeedBand speed_bands[] = {
    {23, 42, 0.5f, 0}, {9, 22, 0.25f, 1}, {5, 8, 0.15f, 0}, {4, 4, 0.09f, 1}, {1, 1, 0.01f, 4},
};

const SpeedBand* band_for(int16_t invaders_left) {
  for (const SpeedBand& band : speed_bands)
    if (invaders_left >= band.fewest && invaders_left <= band.most) return &band;
  return nullptr;
}

}  // namespace

void update_march_speed(Game& game) {
  Playfield& f = game.field;
  const SpeedBand* band = band_for(f.invaders_left);
  if (band != nullptr) {
    // In wave 25 the last invader gets no interval at all: it moves every other frame.
    f.march_interval = (f.invaders_left == 1 && f.wave == 25) ? 0.0f : band->interval;
    if (f.march_interval != f.last_march_interval)
      f.march_step = int16_t(f.march_step + band->step_rise);
  }
  f.last_march_interval = f.march_interval;
}
