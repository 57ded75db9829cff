#pragma once
// The rules of play in one place: counts, speeds, points and times that decide how a game
// goes. The march's speed bands and the wave table are tables of their own, in
// gameplay/march_speed.cpp and gameplay/wave_table.cpp; layout and drawing stay where
// they are drawn.
#include <cstdint>

namespace rule {

// The formation: six rows of six invaders.
constexpr int formation_columns = 6;
constexpr int formation_rows = 6;
constexpr int invaders_total = formation_columns * formation_rows;

// Bombs in the air at most, all dropped through one timer slot, one try each expiry.
constexpr int bombs = 3;
constexpr int16_t bomb_speed = 1;  // pixels a frame, downwards
constexpr float bomb_interval_s = 0.2f;

constexpr int16_t cannon_speed = 1;  // pixels a frame while Ctrl or Alt is held
// A bomb kills the cannon only strictly inside this many pixels from either side.
constexpr int16_t cannon_hit_margin = 4;
constexpr float cannon_explosion_step_s = 0.4f;  // each of the explosion's five pictures
constexpr int16_t shot_speed = 2;                // pixels a frame, upwards
constexpr int16_t shot_length = 4;               // the shot is this many pixels below its top one

constexpr int16_t lives_at_start = 3;

// Invader points by formation row: 5 for each row between it and the row below the
// formation, so 30 for the top row down to 5 for the bottom one.
constexpr int16_t points_per_row = 5;

constexpr int16_t ship_points = 50;
constexpr int16_t ship_bonus_lives = 1;        // for a hit while the ship carries the bonus
constexpr float ship_pass_interval_s = 15.0f;  // from the end of a pass to the next
constexpr float ship_frame_interval_s = 1.1f;  // one animation step; the bonus lasts one
constexpr int ship_frames_per_pixel = 3;       // the ship moves a pixel every third frame

// The hall of fame keeps the fifteen best scores.
constexpr int fame_places = 15;

}  // namespace rule
