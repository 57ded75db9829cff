#pragma once
// Screenshots of the visible screen as 8-bit indexed PNG: graphics 320 x 200 with the DAC
// as the palette (so a picture is both viewable and exact), text 640 x 400 in the 16 colours.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Display;

struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;                  // palette indices, row by row
  std::vector<std::array<uint8_t, 3>> palette;  // 8-bit RGB
};

IndexedImage capture_screen(const Display& display);
// Throws std::runtime_error when the file cannot be written.
void write_png(const IndexedImage& image, const std::string& path);
