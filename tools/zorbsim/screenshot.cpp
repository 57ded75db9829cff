/*
 * Turns what the display holds into an indexed picture and writes that picture as a PNG.
 * capture_screen branches on the video mode: graphics pixels are copied as they are, while text
 * cells are drawn glyph by glyph from the ROM font. Either way it fills in a palette, which
 * write_png hands to libpng with the pixel rows.
 */
#include "zorbsim/screenshot.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "devices/display.h"
#include "devices/memory.h"

IndexedImage capture_screen(const Display& display) {
  IndexedImage image;
  if (display.mode() == VideoMode::graphics) {
    image.width = screen_width;
    image.height = screen_height;
    image.pixels.assign(display.pixels().begin(), display.pixels().end());
    // Scales 0 to 63 up to 0 to 255, rounding to nearest: 63 gives 255 and 32 gives 130 (129.52).
    for (const DacColour& c : display.dac())
      image.palette.push_back({uint8_t(std::lround(c.red * 255.0 / 63)),
                               uint8_t(std::lround(c.green * 255.0 / 63)),
                               uint8_t(std::lround(c.blue * 255.0 / 63))});
    return image;
  }
  // Text: 8 x 8 glyphs with every row doubled, in 8 x 16 cells.
  image.width = text_columns * 8;
  image.height = text_rows * 16;
  image.pixels.assign(size_t(image.width) * image.height, 0);
  for (const auto& c : text_palette_rgb) image.palette.push_back(c);
  for (int row = 0; row < text_rows; ++row)
    for (int column = 0; column < text_columns; ++column) {
      // Codes from 128 up come out blank, in the background colour alone; the mask on the code
      // keeps the font index in its first 128 glyphs.
      const TextCell cell = display.cells()[row * text_columns + column];
      const uint8_t code = cell.character & 0x7F;
      for (int y = 0; y < 16; ++y) {
        const uint8_t bits = cell.character < 128 ? rom_font_8x8[code * 8 + y / 2] : 0;
        for (int x = 0; x < 8; ++x) {
          const bool lit = (bits >> (7 - x)) & 1;
          // The low four bits of the attribute are the ink and the next three the paper; the top
          // bit is ignored. With attribute 0x1F, lit dots get colour 15 and the rest colour 1.
          image.pixels[size_t(row * 16 + y) * image.width + column * 8 + x] =
              lit ? (cell.attribute & 15) : ((cell.attribute >> 4) & 7);
        }
      }
    }
  return image;
}

void write_png(const IndexedImage& image, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so a failure in any later png call frees its
  // structs, closes the file and throws.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::runtime_error("cannot write " + path);
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  for (const auto& c : image.palette) colours.push_back(png_color{c[0], c[1], c[2]});
  png_set_PLTE(png, info, colours.data(), int(colours.size()));
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&image.pixels[size_t(y) * image.width]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}
