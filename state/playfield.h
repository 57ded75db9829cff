#pragma once
// The playfield's records and the program-wide game variables, with their start values.
#include <array>
#include <cstdint>

#include "seam/record_check.h"
#include "state/game_rules.h"

// The sheet's sprite indices by role.
namespace sprite_role {
constexpr int first_invader = 0;  // row r (1 = top) uses 2(r - 1) and the one after it
constexpr int left_track_end = 12;
constexpr int right_track_end = 13;
constexpr int cannon = 14;           // and 15: the cannon's two frames, also the spare-life icon
constexpr int first_explosion = 16;  // 16 to 19, then the blank
constexpr int blank = 20;            // all colour 0: the eraser
constexpr int first_bunker = 21;     // 21, 22, 23
constexpr int first_ship = 24;       // the mystery ship's frames 0 to 5 are 24 to 29
constexpr int first_digit = 30;      // digit d is 30 + d
}  // namespace sprite_role

// Entity::state: what a record holds now.
namespace entity_state {
constexpr int16_t gone = 0;     // a shot invader, a bomb not in the air
constexpr int16_t alive = 1;    // an invader of the formation
constexpr int16_t falling = 1;  // a bomb on its way down
}  // namespace entity_state

// One playfield object; twelve signed 16-bit fields in this order.
struct Entity {
  int16_t x = 0;
  int16_t y = 0;
  int16_t drawn_x = 0;
  int16_t drawn_y = 0;
  int16_t width = 0;
  int16_t height = 0;
  int16_t reserved_a = 0;
  int16_t state = 0;
  int16_t frame_base = 0;
  int16_t frame = 0;
  int16_t drawn_frame = 0;
  int16_t reserved_b = 0;
};
static_assert(sizeof(Entity) == 24);

// A fixed array indexed from 1, as the records are numbered.
template <int N>
struct OneBased {
  std::array<Entity, N> records{};
  Entity& operator[](int i) { return records[size_t(i - 1)]; }
  const Entity& operator[](int i) const { return records[size_t(i - 1)]; }
  static constexpr int count = N;
};

struct Playfield {
  OneBased<rule::invaders_total> invaders;
  OneBased<rule::bombs> bombs;
  OneBased<3> bunkers;
  OneBased<2> track_ends;

  int16_t wave = 0;
  int32_t score = 0;
  int16_t lives = 0;
  int16_t invaders_total = decltype(invaders)::count;
  int16_t invaders_left = 0;
  int16_t formation_columns = 0, formation_rows = 0;
  int16_t column_pitch = 0, row_pitch = 0;
  int16_t formation_left = 0;
  int16_t formation_top = 0;
  int16_t march_step = 0;
  int16_t step_down = 0;
  float march_interval = 0;
  int16_t march_direction = 0;  // 0 right, 1 left; never reset at a new wave
  int16_t formation_redraw = 0;
  int16_t frame_span = 0;
  float last_march_interval = 0;

  int16_t cannon_x = 0, cannon_y = 0;
  int16_t cannon_drawn_x = 0, cannon_drawn_y = 0;
  int16_t cannon_min_x = 0, cannon_max_x = 0;
  int16_t cannon_speed = 0;
  int16_t cannon_width = 0;
  int16_t cannon_alive = 0;
  int16_t cannon_frame_base = 0, cannon_frame = 0, cannon_drawn_frame = 0;
  int16_t explosion_frame = 0;

  int16_t shot_active = 0;
  int16_t shot_x = 0, shot_y = 0, shot_drawn_x = 0, shot_drawn_y = 0;
  int16_t shot_length = 0, shot_speed = 0;
  int16_t shot_colour = 0;

  int16_t bomb_speed = 0;
  float bomb_interval = 0;
  int16_t bomb_colour = 138;

  int16_t ship_active = 0, ship_shown = 0, ship_x = 0, ship_y = 0, ship_prev_x = 0;
  int16_t ship_frame = 0, ship_frame_base = 0, ship_counting_down = 0, ship_bonus = 0,
          ship_substep = 0;

  // The frames are word offsets into a sheet of `sheet_words` words whose sprites take
  // `sprite_words` each: every one drawn must begin a sprite's header within it.
  bool valid(RecordCheck& check, int sheet_words, int sprite_words) const {
    const auto in_sheet = [&](int offset) { return offset >= 0 && offset + 2 <= sheet_words; };
    bool frames = true;
    const auto entity_frames = [&](const auto& table) {
      for (const Entity& e : table.records)
        frames = frames && in_sheet(e.frame_base) && in_sheet(e.frame) && in_sheet(e.drawn_frame);
    };
    entity_frames(invaders);
    entity_frames(bombs);
    entity_frames(bunkers);
    entity_frames(track_ends);
    const bool cannon = in_sheet(cannon_frame_base) && in_sheet(cannon_frame) &&
                        in_sheet(cannon_drawn_frame) && explosion_frame >= 0 &&
                        explosion_frame < explosion_steps;
    const bool ship = ship_frame >= 0 && ship_frame < ship_frames && in_sheet(ship_frame_base) &&
                      in_sheet(ship_frame_base + (ship_frames - 1) * sprite_words);
    return check.that(frames && cannon && ship && (set_up(sprite_words) || never_set_up()),
                      "the playfield");
  }
  // The formation's shape and the march's span (the next frame is taken modulo it) are the
  // set-up's, and none before it: play divides by both.
  bool set_up(int sprite_words) const {
    return formation_columns == rule::formation_columns && formation_rows == rule::formation_rows &&
           frame_span == 2 * sprite_words && frame_span > 0;
  }
  bool never_set_up() const {
    return formation_columns == 0 && formation_rows == 0 && frame_span == 0;
  }
  static constexpr int explosion_steps = 5;
  static constexpr int ship_frames = 6;
};
