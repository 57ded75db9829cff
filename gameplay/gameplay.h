#pragma once
// The gameplay steps the frame loop calls, and the helpers the parts share.
#include <cstdint>

struct Game;

void setup_playfield(Game& game);
void setup_wave(Game& game);
void apply_wave_table(Game& game);
void update_march_speed(Game& game);
int16_t cannon_explosion_step(Game& game, int16_t x, int16_t y);
void update_shot(Game& game);
void update_bombs(Game& game);
void add_score(Game& game, int16_t points);
// The eight sounds by their numbers; play_effect plays nothing for any other number.
namespace effect {
constexpr int16_t march_beat = 1;
constexpr int16_t cannon_destroyed = 2;
constexpr int16_t shot_meets_bomb = 3;
constexpr int16_t invader_hit = 4;
constexpr int16_t invaders_landed = 5;
constexpr int16_t ship_hit = 6;
constexpr int16_t ship_bonus_hit = 7;
constexpr int16_t ship_tune = 8;
}  // namespace effect
// Draws the sprite whose data starts at word_offset (k * sprite_words for sprite k).
void draw_sprite(Game& game, int word_offset, int x, int y, bool exclusive_or = false);
