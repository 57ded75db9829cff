// Sprites are addressed by word offset into the sheet, as the records hold them.
#include "gameplay/gameplay.h"
#include "state/game.h"

void draw_sprite(Game& game, int word_offset, int x, int y, bool exclusive_or) {
  game.pc.put_sprite(x, y, game.assets.sprite_at(word_offset),
                     exclusive_or ? PutMode::exclusive_or : PutMode::copy);
}
