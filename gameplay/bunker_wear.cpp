// Bunkers have no damage map: the screen itself is their state, read and worn pixel by pixel.
#include "gameplay/rules.h"
#include "state/game.h"

namespace {

// Strict across, inclusive downwards.
bool inside_bunker_box(const Entity& bunker, int x, int y) {
  return bunker.x < x && x < bunker.x + bunker.width && bunker.y <= y &&
         y <= bunker.y + bunker.height;
}

}  // namespace

// Every bomb record is tested, falling or not: a freed bomb still lying in a bunker's box
// over material bites once more.
void wear_bunkers_by_bombs(Game& game) {
  Playfield& f = game.field;
  for (int u = 1; u <= f.bunkers.count; ++u) {
    for (int b = 1; b <= f.bombs.count; ++b) {
      Entity& bomb = f.bombs[b];
      const int below = bomb.y + bomb.height + 1;
      if (!inside_bunker_box(f.bunkers[u], bomb.x, bomb.y)) continue;
      if (game.pc.get_pixel(bomb.x, below) <= 0) continue;
      game.pc.draw_line(bomb.x, bomb.y, bomb.x, below, 0, -1, LineKind::line);
      // A notch: the touched pixel plus one 0 to 2 columns to each side of it.
      const float r1 = game.pc.random_unit();
      game.pc.set_pixel(round_half_even(float(bomb.x) - 2.0f * r1), below, 0);
      const float r2 = game.pc.random_unit();
      game.pc.set_pixel(round_half_even(float(bomb.x) + 2.0f * r2), below, 0);
      bomb.state = entity_state::gone;
    }
  }
}

// Tested whatever shot_active is; a shot fired under a bunker can end before it leaves.
void wear_bunkers_by_shot(Game& game) {
  Playfield& f = game.field;
  for (int u = 1; u <= f.bunkers.count; ++u) {
    if (!inside_bunker_box(f.bunkers[u], f.shot_x, f.shot_y)) continue;
    if (game.pc.get_pixel(f.shot_x, f.shot_y - 1) <= 0) continue;
    game.pc.draw_line(f.shot_x, f.shot_y - 1, f.shot_x, f.shot_y + f.shot_length, 0, -1,
                      LineKind::line);
    f.shot_active = 0;
  }
}
