// Bombs and the shot are one-pixel-wide vertical lines, erased with colour 0.
#include "gameplay/rules.h"
#include "state/game.h"

namespace {
constexpr int16_t solid = -1;
}

// Uses the place last drawn, since x and y may have moved on before the screen is updated.
void erase_bomb_at_drawn(Game& game, const Entity& bomb) {
  game.pc.draw_line(bomb.drawn_x, bomb.drawn_y, bomb.drawn_x, bomb.drawn_y + bomb.height, 0, solid,
                    LineKind::line);
}

void erase_bomb_at_current(Game& game, const Entity& bomb) {
  game.pc.draw_line(bomb.x, bomb.y, bomb.x, bomb.y + bomb.height, 0, solid, LineKind::line);
}

// Both corners share the same x, so the filled box is a single column, shot_length + 1 pixels
// high.
void erase_shot_segment(Game& game, int x, int y) {
  game.pc.draw_line(x, y, x, y + game.field.shot_length, 0, solid, LineKind::filled_box);
}
