// Points, and the status strip: five score digits and the spare cannons.
#include "gameplay/gameplay.h"
#include "gameplay/rules.h"
#include "state/game.h"

namespace {
constexpr int32_t place_values[5] = {10000, 1000, 100, 10, 1};
constexpr int max_spares_shown = 9;
}  // namespace

void add_score(Game& game, int16_t points) {
  Playfield& f = game.field;
  update_march_speed(game);
  f.score += int32_t(points);
  // While the mystery ship crosses the strip, the strip is left to it.
  if (f.ship_active != 0) return;

  const int16_t words = game.assets.sprite_words;
  for (int i = 0; i < 5; ++i) {
    const int digit = int((f.score / place_values[i]) % 10);
    draw_sprite(game, (sprite_role::first_digit + digit) * words, 1 + 20 * i, 1);
  }
  // lives - 1 spare cannons from the right-hand end, at most nine: the tenth place, at
  // x 100, is only ever blanked, however many lives there are.
  for (int i = 1; i <= 10; ++i) {
    const int x = 280 - 20 * (i - 1);
    const bool spare = i < f.lives && i <= max_spares_shown;
    draw_sprite(game, spare ? f.cannon_frame : sprite_role::blank * words, x, 1);
  }
}
