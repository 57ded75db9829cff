// zorbtool preview GAME_DIR OUT_DIR: the README's pictures, drawn from the built files
// by the game's own rules: both image sets, and a line of each font.
#include <string_view>

#include "assets/text.h"
#include "commands.h"
#include "devices/memory.h"
#include "png_io.h"
#include "sources.h"

namespace fs = std::filesystem;

namespace {

constexpr int scale = 3;

// The fill matters: the drawing functions for text set only lit pixels, so everything else stays
// at index 0.
IndexedPicture blank_picture(int width, int height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * height, 0);
  return picture;
}

// Integer division repeats each source pixel in a 3 x 3 block: columns 0 to 2 of the result read
// source column 0, columns 3 to 5 read column 1.
IndexedPicture scaled(const IndexedPicture& picture) {
  IndexedPicture big = blank_picture(picture.width * scale, picture.height * scale);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) big.at(x, y) = picture.at(x / scale, y / scale);
  return big;
}

// Pixels outside the picture are dropped, because at() does no bounds check and text may run past
// an edge.
void set_pixel(IndexedPicture& picture, int x, int y, int colour) {
  if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
    picture.at(x, y) = uint8_t(colour);
}

// Sprites 0-39, the ones the game draws, ten to a row as the roles group them.
IndexedPicture image_set_picture(const SpriteSet& set) {
  // A margin precedes each column and row, and the extra one closes the right and bottom edges.
  // Sprite 23, for example, lands in column 3 of row 2, so its left edge is 4 + 3 * (width + 4).
  constexpr int columns = 10, rows = 4, margin = 4;
  IndexedPicture picture =
      blank_picture(columns * (set.width + margin) + margin, rows * (set.height + margin) + margin);
  for (int k = 0; k < columns * rows; ++k) {
    int left = margin + (k % columns) * (set.width + margin);
    int top = margin + (k / columns) * (set.height + margin);
    for (int y = 0; y < set.height; ++y)
      for (int x = 0; x < set.width; ++x)
        picture.at(left + x, top + y) = set.sprites[k][size_t(y) * set.width + x];
  }
  return picture;
}

// The proportional font by draw_text's rules: advances from the shared table, descenders lowered.
void draw_font_text(IndexedPicture& picture, const FontTable& font, int x, int y,
                    std::string_view text, int colour) {
  int pen = 0;
  for (char c : text) {
    auto code = uint8_t(c);
    // A lowered glyph covers rows 2 to 8 below y instead of 0 to 6, so a line needs nine rows of
    // room.
    int lowering = std::string_view("gjpqy").find(c) != std::string_view::npos ? 2 : 0;
    // Codes from 128 up draw nothing, but the pen still advances for them.
    if (code < 128)
      for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
          if (font.lit(code, column, row))
            set_pixel(picture, x + pen + column, y + row + lowering, colour);
    pen += text_advance(code);
  }
}

// The ROM font by draw_rom_text's rules: each glyph one pixel right of its 8-pixel cell.
void draw_rom_font_text(IndexedPicture& picture, int x, int y, std::string_view text, int colour) {
  // The cell follows from n, so a skipped code leaves a blank cell and the later characters keep
  // their places. The highest bit of a row byte is the leftmost pixel.
  for (size_t n = 0; n < text.size(); ++n) {
    auto code = uint8_t(text[n]);
    if (code >= 128) continue;
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if (rom_font_8x8[code * 8 + row] & (0x80 >> bit))
          set_pixel(picture, x + 8 * int(n) + 1 + bit, y + row, colour);
  }
}

}  // namespace

int preview_command(const Arguments& arguments) {
  if (arguments.size() != 2) throw ToolError("expected GAME_DIR OUT_DIR");
  fs::path game = arguments[0], out = arguments[1];
  fs::create_directories(out);
  Palette palette = read_palette_file(game / "default.pal");

  struct Set {
    const char* file;
    const char* picture;
  };
  for (Set set : {Set{"zorbalon.img", "zorbalon-img.png"}, Set{"VINTO.IMG", "vinto-img.png"}}) {
    SpriteSet sprites = decode_sprite_set(read_memory_image(game / set.file), set.file);
    write_indexed_png(out / set.picture, scaled(image_set_picture(sprites)), palette);
  }

  FontTable font = read_font_file(game / "zorbalon.fnt");
  const std::string_view lines[] = {
      "Zorbalon Ver 1.0   Get Ready   Wave 12   Invader Hall of Fame",
      "The quick brown fox jumps over the lazy dog: (0123456789) !?'.,;-+*/@#$%&",
  };
  // The width is measured from the second line alone; anything of the first beyond it would be
  // clipped. The second line starts at row 15 and its descenders reach row 23, which leaves three
  // free rows of the 27.
  IndexedPicture text = blank_picture(2 + text_width(lines[1]) + 2, 27);
  draw_font_text(text, font, 2, 3, lines[0], 155);
  draw_font_text(text, font, 2, 15, lines[1], 187);
  write_indexed_png(out / "font-5x7.png", scaled(text), palette);

  const std::string_view rom_lines[] = {"Select image set   ZORBALON.IMG   Game Over",
                                        "The quick brown fox jumps over the lazy dog 0123456789"};
  // The second line's 54 characters give 2 + 432 + 2 = 436 columns. Its rows are 13 to 20, so
  // three of the 24 stay free below.
  IndexedPicture rom = blank_picture(2 + 8 * int(rom_lines[1].size()) + 2, 24);
  draw_rom_font_text(rom, 2, 3, rom_lines[0], 199);
  draw_rom_font_text(rom, 2, 13, rom_lines[1], 184);
  write_indexed_png(out / "font-8x8.png", scaled(rom), palette);
  return 0;
}
