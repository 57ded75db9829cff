#include "assets/loaders.h"

#include <cctype>
#include <string>

#include "pc/pc.h"

void load_palette(Pc& pc, Assets& assets, std::string_view name) {
  // Entries the file does not give keep the colours the screen mode set, read back from
  // the DAC, so a short palette still leaves a screen to play on.
  pc.out_port(0x3C7, 0);
  for (int16_t& component : assets.palette.components) component = pc.in_port(0x3C9);
  pc.load_image_file(name, assets.palette.components);
}

void send_palette_to_dac(Pc& pc, const Palette& palette) {
  // One index write; the DAC steps to the next register after every blue by itself.
  pc.out_port(0x3C8, 0);
  for (int16_t component : palette.components) pc.out_port(0x3C9, uint8_t(component & 0xFF));
}

void load_font(Pc& pc, Assets& assets, std::string_view name) {
  pc.load_image_file(name, assets.font.cells);
}

SpriteGeometry sprite_geometry(int16_t word0, int16_t word1) {
  SpriteGeometry geometry;
  geometry.width = int16_t(word0 / 8);
  geometry.height = word1;
  int32_t pixels = int32_t(geometry.width) * geometry.height;
  geometry.words = int32_t(pixels / 2 + 3);
  return geometry;
}

bool sprite_geometry_fits(const SpriteGeometry& geometry) {
  // Every sprite the game names, 0 to 39, must lie wholly inside the sheet.
  return geometry.width > 0 && geometry.height > 0 &&
         int64_t(highest_sprite_index + 1) * geometry.words <= sheet_capacity_words;
}

void load_sprite_sheet(Pc& pc, Assets& assets, std::string_view name) {
  pc.load_image_file(name, assets.sheet.words);
  SpriteGeometry geometry = sprite_geometry(assets.sheet.words[0], assets.sheet.words[1]);
  if (!sprite_geometry_fits(geometry)) {
    std::string upper(name);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    raise_error("Bad sprite size in image set: " + upper);
  }
  assets.sprite_width = geometry.width;
  assets.sprite_height = geometry.height;
  assets.sprite_words = int16_t(geometry.words);
}
