// zorbtool icon SET.img SIZE ICON.png: the desktop icon, drawn from the game's own art: the
// first invader of the set, as large as fits a square with a small margin, on a clear ground.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "commands.h"
#include "png_io.h"
#include "sources.h"

namespace fs = std::filesystem;

namespace {

constexpr int icon_sprite = 0;  // formation row 1, frame A

struct Box {
  int left, top, width, height;
};

// The sprite's lit pixels' bounds.
Box lit_box(const SpriteSet& set, const std::vector<uint8_t>& sprite) {
  int left = set.width, top = set.height, right = -1, bottom = -1;
  for (int y = 0; y < set.height; ++y)
    for (int x = 0; x < set.width; ++x)
      if (sprite[size_t(y) * set.width + x] != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) throw ToolError("the icon's sprite is blank");
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

int icon_command(const Arguments& arguments) {
  if (arguments.size() != 3) throw ToolError("expected SET.img SIZE ICON.png");
  const fs::path set_file = arguments[0], out = arguments[2];
  int size = 0;
  const std::string& size_text = arguments[1];
  auto [end, error] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (error != std::errc{} || end != size_text.data() + size_text.size() || size < 8 || size > 1024)
    throw ToolError("SIZE is a whole number of pixels from 8 to 1024, not \"" + size_text + "\"");

  const Palette palette = read_palette_file(set_file.parent_path() / "default.pal");
  const SpriteSet set = decode_sprite_set(read_memory_image(set_file), set_file.string());
  const std::vector<uint8_t>& sprite = set.sprites[icon_sprite];
  const Box box = lit_box(set, sprite);

  // Whole multiples keep the pixels square and sharp; a small icon samples the nearest.
  const double room = size * 15.0 / 16.0;
  double scale = std::min(room / box.width, room / box.height);
  if (scale >= 1) scale = std::floor(scale);
  const int drawn_width = int(box.width * scale), drawn_height = int(box.height * scale);
  const int left = (size - drawn_width) / 2, top = (size - drawn_height) / 2;

  IndexedPicture icon;
  icon.width = icon.height = size;
  icon.pixels.assign(size_t(size) * size, 0);
  for (int y = 0; y < drawn_height; ++y)
    for (int x = 0; x < drawn_width; ++x) {
      const int sx = box.left + std::min(box.width - 1, int((x + 0.5) / scale));
      const int sy = box.top + std::min(box.height - 1, int((y + 0.5) / scale));
      icon.at(left + x, top + y) = sprite[size_t(sy) * set.width + sx];
    }
  write_indexed_png(out, icon, palette, true);
  return 0;
}
