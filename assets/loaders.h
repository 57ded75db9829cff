#pragma once
// Start-up's loading of the support files into their structures.
#include <string_view>

#include "assets/assets.h"

class Pc;

// The file's entries over the colours the DAC holds now.
void load_palette(Pc& pc, Assets& assets, std::string_view name = "default.pal");
void send_palette_to_dac(Pc& pc, const Palette& palette);  // index 0, then 768 data writes
void load_font(Pc& pc, Assets& assets, std::string_view name = "zorbalon.fnt");
// Loads the image set and derives sprite_width, sprite_height, sprite_words from sprite 0.
void load_sprite_sheet(Pc& pc, Assets& assets, std::string_view name);

// The geometry every sprite of a set shares, from sprite 0's two header words.
struct SpriteGeometry {
  int16_t width = 0;   // word 0 / 8
  int16_t height = 0;  // word 1
  int32_t words = 0;   // floor(width * height / 2) + 3
};
constexpr int highest_sprite_index = 39;  // the last sprite the game draws (digit 9)
SpriteGeometry sprite_geometry(int16_t word0, int16_t word1);
// Whether sprites 0-39 of that size all lie inside the sheet (and the size is not empty).
bool sprite_geometry_fits(const SpriteGeometry& geometry);
