#pragma once
// The gameplay steps the frame loop calls, and the helpers the parts share.
#include <cstdint>

struct Game;

void setup_playfield(Game& game);
void setup_wave(Game& game);
void apply_wave_table(Game& game);
void march_formation(Game& game);
void update_march_speed(Game& game);
void update_cannon(Game& game);
int16_t cannon_explosion_step(Game& game, int16_t x, int16_t y);
void update_shot(Game& game);
void update_bombs(Game& game);
void resolve_collisions(Game& game);
void add_score(Game& game, int16_t points);
void update_ship(Game& game);
void play_effect(Game& game, int16_t n);
// Draws the sprite whose data starts at word_offset (k * sprite_words for sprite k).
void draw_sprite(Game& game, int word_offset, int x, int y, bool exclusive_or = false);
