/*
 * Separate steps that prepare the graphics screen, the timer slots, and the palette and font.
 */
#include "shell/graphics_start.h"

#include "assets/loaders.h"
#include "services/timer_slots.h"
#include "state/game.h"

void enter_graphics_screen(Game& game) {
  game.pc.set_graphics_mode();
  // Bounds are inclusive, counted from 0: 320 columns end at 319.
  game.screen_max_x = 319;
  game.screen_max_y = 199;
}

void make_timer_slots(Game& game) { interval_elapsed(game, timer_slot::highest, SLOT_SENTINEL); }

void load_palette_and_font(Game& game) {
  load_palette(game.pc, game.assets);
  send_palette_to_dac(game.pc, game.assets.palette);
  load_font(game.pc, game.assets);
}
