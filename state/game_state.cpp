// The Game's fields as bytes: the timer slots, the support files as loaded, the playfield.
#include "state/game_state.h"

#include <cmath>
#include <string>
#include <vector>

#include "assets/loaders.h"
#include "seam/record_bytes.h"
#include "seam/record_check.h"

namespace {

// Far more slots than the game makes (it numbers them in 16 bits).
constexpr size_t most_slots = 1024;

// Gives references to the twelve fields in declaration order. Saving and loading share this one
// list, so the two cannot disagree about the order. Reordering it changes the bytes but not
// sizeof(Entity), so the layout fingerprint stays the same and machine_blob_format must be raised.
auto entity_fields(Entity& e) {
  return std::tie(e.x, e.y, e.drawn_x, e.drawn_y, e.width, e.height, e.reserved_a, e.state,
                  e.frame_base, e.frame, e.drawn_frame, e.reserved_b);
}

// The playfield's fields outside its four tables, again one list for both directions. A field left
// out would come back from a load with its start value, since a load fills a fresh Playfield.
auto playfield_numbers(Playfield& p) {
  return std::tie(p.wave, p.score, p.lives, p.invaders_total, p.invaders_left, p.formation_columns,
                  p.formation_rows, p.column_pitch, p.row_pitch, p.formation_left, p.formation_top,
                  p.march_step, p.step_down, p.march_interval, p.march_direction,
                  p.formation_redraw, p.frame_span, p.last_march_interval, p.cannon_x, p.cannon_y,
                  p.cannon_drawn_x, p.cannon_drawn_y, p.cannon_min_x, p.cannon_max_x,
                  p.cannon_speed, p.cannon_width, p.cannon_alive, p.cannon_frame_base,
                  p.cannon_frame, p.cannon_drawn_frame, p.explosion_frame, p.shot_active, p.shot_x,
                  p.shot_y, p.shot_drawn_x, p.shot_drawn_y, p.shot_length, p.shot_speed,
                  p.shot_colour, p.bomb_speed, p.bomb_interval, p.bomb_colour, p.ship_active,
                  p.ship_shown, p.ship_x, p.ship_y, p.ship_prev_x, p.ship_frame, p.ship_frame_base,
                  p.ship_counting_down, p.ship_bonus, p.ship_substep);
}

// Visits 36 invaders, 3 bombs, 3 bunkers and 2 track ends, 44 records in this fixed order. The
// tables have fixed sizes, so no count goes into the blob.
template <class Each>
void each_entity(Playfield& p, Each&& each) {
  for (Entity& e : p.invaders.records) each(e);
  for (Entity& e : p.bombs.records) each(e);
  for (Entity& e : p.bunkers.records) each(e);
  for (Entity& e : p.track_ends.records) each(e);
}

void save_assets(ByteWriter& out, const Assets& a) {
  out.words(a.palette.components);
  out.boolean(a.saved_palette.has_value());
  if (a.saved_palette) out.words(a.saved_palette->components);
  out.words(a.font.cells);
  out.words(a.sheet.words);
  out.i16(a.sprite_width);
  out.i16(a.sprite_height);
  out.i16(a.sprite_words);
}

void load_assets(ByteReader& in, Assets& a) {
  in.words(a.palette.components);
  if (in.boolean()) {
    a.saved_palette.emplace();
    in.words(a.saved_palette->components);
  }
  in.words(a.font.cells);
  in.words(a.sheet.words);
  a.sprite_width = in.i16();
  a.sprite_height = in.i16();
  a.sprite_words = in.i16();
  // Sprites are taken from the sheet by this geometry: it must be the sheet's own.
  const bool none = a.sprite_width == 0 && a.sprite_height == 0 && a.sprite_words == 0;
  // Worked out again from the sheet's first two words, to be compared with all three saved sizes.
  // The shipped sheets begin 160, 14 and hold sprites of 20 by 14 pixels in 143 words.
  const SpriteGeometry geometry = sprite_geometry(a.sheet.words[0], a.sheet.words[1]);
  const bool sheet_own = sprite_geometry_fits(geometry) && geometry.width == a.sprite_width &&
                         geometry.height == a.sprite_height && geometry.words == a.sprite_words;
  if (!none && !sheet_own) throw BlobRefused("the saved sprite sizes are not the sheet's");
}

template <class T>
void save_column(ByteWriter& out, const std::vector<T>& column) {
  out.u32(uint32_t(column.size()));
  for (const T& value : column) save_value(out, value);
}

template <class T>
void load_column(ByteReader& in, std::vector<T>& column) {
  const uint32_t count = in.u32();
  // Tested before the resize, so a wrong count cannot ask for a huge allocation; 1024 itself is
  // allowed.
  if (count > most_slots) throw BlobRefused("the saved machine has too many timer slots");
  column.resize(count);
  for (T& value : column) load_value(in, value);
}

void save_entity(ByteWriter& out, const Entity& entity) {
  save_value(out, entity_fields(const_cast<Entity&>(entity)));
}

Entity load_entity(ByteReader& in) {
  Entity entity;
  auto fields = entity_fields(entity);
  load_value(in, fields);
  return entity;
}

}  // namespace

// Fields go out without names, so read_game_state must take them in exactly this order. The Pc
// reference and the callbacks are not written; they belong to the running process.
void save_game_state(ByteWriter& out, const Game& game) {
  out.i16(game.last_key);
  out.i16(game.screen_max_x);
  out.i16(game.screen_max_y);
  save_column(out, game.slots.slot_armed);
  save_column(out, game.slots.slot_interval);
  save_column(out, game.slots.slot_start);
  save_assets(out, game.assets);
  // Only read through the references the field lists hand out.
  Playfield& field = const_cast<Playfield&>(game.field);
  each_entity(field, [&](const Entity& e) { save_entity(out, e); });
  save_value(out, playfield_numbers(field));
  out.boolean(game.game_over);
  out.u32(uint32_t(game.image_set_names.size()));
  for (const std::string& name : game.image_set_names) out.text(name);
}

// Fills a separate SavedGame and throws BlobRefused on bad values, so the running Game is
// untouched until apply_game_state.
std::unique_ptr<SavedGame> read_game_state(ByteReader& in) {
  auto saved = std::make_unique<SavedGame>();
  saved->last_key = in.i16();
  saved->screen_max_x = in.i16();
  saved->screen_max_y = in.i16();
  load_column(in, saved->slots.slot_armed);
  load_column(in, saved->slots.slot_interval);
  load_column(in, saved->slots.slot_start);
  // interval_elapsed grows the three together and indexes all three by one check.
  if (saved->slots.slot_interval.size() != saved->slots.slot_armed.size() ||
      saved->slots.slot_start.size() != saved->slots.slot_armed.size())
    throw BlobRefused("the saved timer slots are out of step");
  // A slot starts at a time of day and waits a number of seconds: a NaN there would never
  // elapse, so the screen that waits on it would wait for ever.
  const TimerSlots& slots = saved->slots;
  // The armed flag must be exactly 0 or 1, and the start must lie within a day's 86400 seconds;
  // noon is 43200. The interval need only be finite, so zero passes.
  for (size_t i = 0; i < slots.slot_armed.size(); ++i) {
    if (slots.slot_armed[i] != 0 && slots.slot_armed[i] != 1)
      throw BlobRefused("the saved timer slots are neither armed nor not");
    if (!finite_within(slots.slot_start[i], 0, 86400) || !std::isfinite(slots.slot_interval[i]))
      throw BlobRefused("the saved timer slots hold a time that is none");
  }
  // The assets come before the playfield because its check needs the sprite_words read here.
  load_assets(in, saved->assets);
  each_entity(saved->field, [&](Entity& e) { e = load_entity(in); });
  auto numbers = playfield_numbers(saved->field);
  load_value(in, numbers);
  // The ship's last frame is checked by its distance from the base: with 143 words a sprite, base
  // 3432 puts frame 5 at 3432 + 5 * 143 = 4147. A playfield that was set up must then have a
  // frame_span of 286; one that never was has zero there and no rows or columns.
  if (RecordCheck check;
      !saved->field.valid(check, sheet_capacity_words, saved->assets.sprite_words))
    throw BlobRefused("the Game's record of " + std::string(check.wrong()) +
                      " holds a state the game never reaches");
  saved->game_over = in.boolean();
  // The menu lists the sets of one folder: a DOS name is 12 characters.
  constexpr uint32_t most_names = 4096;
  const uint32_t names = in.u32();
  if (names > most_names) throw BlobRefused("the saved image-set list is too long");
  for (uint32_t i = 0; i < names; ++i) saved->image_set_names.push_back(in.text(12));
  return saved;
}

// Checks nothing, as read_game_state has done so. The slots and names are moved out, so saved must
// not be applied twice or read for them afterwards. The Game's pc and callbacks stay as they are.
void apply_game_state(SavedGame& saved, Game& game) {
  game.last_key = saved.last_key;
  game.screen_max_x = saved.screen_max_x;
  game.screen_max_y = saved.screen_max_y;
  game.slots = std::move(saved.slots);
  game.assets = saved.assets;
  game.field = saved.field;
  game.game_over = saved.game_over;
  game.image_set_names = std::move(saved.image_set_names);
}
