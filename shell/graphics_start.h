#pragma once
// The start-up's steps into graphics, apart from its screens: the tests start where the
// program does by running the same steps.
struct Game;

// The 320 x 200 screen and its bounds in the game.
void enter_graphics_screen(Game& game);
// Every timer slot made, each starting now.
void make_timer_slots(Game& game);
// The shipped palette sent to the DAC, and the font: what the image-set menu needs to show.
void load_palette_and_font(Game& game);
