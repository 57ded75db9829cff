#pragma once
// The human-readable sources in data/ and the support files built from them.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/assets.h"

// A fault in a source or input file, worded for the person who edits it ("file:line: ...").
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The 45 sprites of an image set, all of one size, one palette index per pixel.
struct SpriteSet {
  static constexpr int sprite_count = 45;
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint8_t>> sprites;  // sprite_count entries of width * height
};

Palette parse_palette_source(const std::filesystem::path& path);
FontTable parse_font_source(const std::filesystem::path& path);
SpriteSet parse_sprite_source(const std::filesystem::path& path);

// An image set's data (the sheet's memory image) and back; decoding checks the geometry.
std::vector<uint8_t> encode_sprite_set(const SpriteSet& set);
SpriteSet decode_sprite_set(const std::vector<uint8_t>& data, const std::string& what);

// Whole files, and the memory images inside them.
std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path);
void write_file_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_memory_image(const std::filesystem::path& path);
Palette read_palette_file(const std::filesystem::path& path);
FontTable read_font_file(const std::filesystem::path& path);
