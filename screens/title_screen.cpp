// The title screen: the invader march, the credits fading in, the attract loop.
#include <cmath>
#include <cstdint>
#include <string>

#include "assets/palette_fade.h"
#include "assets/text.h"
#include "gameplay/gameplay.h"
#include "pc/pc.h"
#include "screens/screens.h"
#include "screens/title_texts.h"
#include "services/keys.h"
#include "state/game.h"
#include "state/playfield.h"

namespace {

constexpr int march_y = 90;
constexpr int march_start_x = 300;
constexpr int march_end_x = 95;
constexpr int title_offset = 20;  // the name trails the invader by one sprite width
constexpr int title_colour = 155;
constexpr int fade_steps = 60;
constexpr float ship_interval_s = 5.0f;

// One of the invader pairs 0/1 to 8/9; the last pair is by far the likeliest.
int choose_invader_pair(Pc& pc) {
  for (int k = 0; k <= 6; k += 2) {
    const float r = pc.random_unit();
    if (int(std::floor(r * 11.0f)) == 5) return k;
  }
  return 8;
}

void put(Game& game, int sprite, int x, int y) {
  game.pc.put_sprite(x, y, game.assets.sprite(sprite), PutMode::copy);
}

void draw_line_of(Game& game, const TitleLine& line) {
  draw_text(game.pc, game.assets.font, line.x, line.y, line.text, line.colour);
}

// The invader walks in from the right, the name sliding in behind it; a key cuts it short.
// Leaves the frame that was showing in `frame`.
void march(Game& game, int k, int& frame) {
  Pc& pc = game.pc;
  int step = 0;
  int previous_x = 0;
  for (int x = march_start_x; x >= march_end_x; --x) {
    step = (step + 1) % 6;
    if (step == 2) frame ^= 1;
    put(game, sprite_role::blank, previous_x, march_y);
    draw_text(pc, game.assets.font, previous_x + title_offset, march_y, title_name, 0);
    game.last_key = poll_key(pc);
    if (game.last_key != 0) return;
    put(game, k + frame, x, march_y);
    draw_text(pc, game.assets.font, x + title_offset, march_y, title_name, title_colour);
    previous_x = x;
    pc.wait_for_retrace();
  }
}

}  // namespace

void title_screen(Game& game) {
  Pc& pc = game.pc;
  Assets& assets = game.assets;
  const int k = choose_invader_pair(pc);
  int frame = 0;
  march(game, k, frame);

  put(game, k + frame, march_end_x, march_y);
  const std::string caption = std::string(title_name) + std::string(title_version);
  draw_text(pc, assets.font, march_end_x + title_offset, march_y, caption, title_colour);

  // Only a march that ran to its end earns the fades; a key shows everything at once.
  const bool fades = game.last_key == 0;
  if (fades) fade_palette(pc, assets, 140, 187, fade_steps, 0);
  for (const TitleLine& line : title_credits) draw_line_of(game, line);
  if (fades) fade_palette(pc, assets, 140, 187, fade_steps, 1);
  if (fades) fade_palette(pc, assets, 154, 154, fade_steps, 0);
  for (const TitleLine& line : title_instructions) draw_line_of(game, line);
  if (fades) fade_palette(pc, assets, 154, 154, fade_steps, 1);

  // The mystery ship crosses the top every few seconds until a key; that key is not kept.
  while (true) {
    pc.wait_for_retrace();
    if (interval_elapsed(game, timer_slot::ship_pass, ship_interval_s) == 1)
      game.field.ship_active = 1;
    update_ship(game);
    if (poll_key(pc) != 0) break;
  }
  pc.clear_screen();
}
