// The drawing primitives: straight into graphics memory, with every limit checked, so no
// call can write or read outside the screen.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "pc/pc.h"

static_assert(std::endian::native == std::endian::little, "sprite records are little-endian words");

namespace {

bool on_screen(int x, int y) { return x >= 0 && x < screen_width && y >= 0 && y < screen_height; }

// The mode is chosen by number: 0, 1 and 4 mix the sprite with the screen by OR, AND and XOR, 2
// stores the sprite inverted, and other values store it as it is. XOR applied twice restores the
// screen.
uint8_t combine(uint8_t screen, uint8_t sprite, PutMode mode) {
  switch (int(mode)) {
    case 0:
      return screen | sprite;
    case 1:
      return screen & sprite;
    case 2:
      return uint8_t(~sprite);
    case 4:
      return screen ^ sprite;
    default:
      return sprite;
  }
}

struct SpriteSize {
  int width = 0, height = 0;
};

// The record's size, checked against the record itself: a sprite never reads past its array.
// A width or height of 0 or less is an empty sprite: it has a corner, but no pixels.
SpriteSize sprite_size(std::span<const int16_t> sprite) {
  if (sprite.size() < 2) raise_error(illegal_function_call);
  // The first word holds the width in bits, eight to a pixel. A 16 by 10 sprite starts with 128
  // and 10 and takes 4 + 160 bytes, or 82 words.
  const int width = sprite[0] / 8, height = sprite[1];
  // The size is tested only when both are positive, as a negative value cast to size_t would
  // become huge.
  if (width > 0 && height > 0 && 4 + size_t(width) * size_t(height) > sprite.size() * 2)
    raise_error(illegal_function_call);
  return {width, height};
}

}  // namespace

void Pc::set_graphics_mode() { display_.set_graphics_mode(); }

void Pc::clear_screen() {
  if (display_.mode() == VideoMode::graphics) {
    display_.pixels().fill(0);
    return;
  }
  display_.clear_text();
  if (terminal_mirror) terminal_mirror("\x1b[2J\x1b[H");
}

void Pc::set_pixel(int x, int y, int colour) {
  // Points off the screen are dropped without an error; draw_line relies on this for lines and
  // boxes that cross an edge.
  if (on_screen(x, y)) display_.pixels()[size_t(y * screen_width + x)] = uint8_t(colour & 0xFF);
}

int16_t Pc::get_pixel(int x, int y) const {
  // -1 cannot be mistaken for a colour, since a stored pixel reads as 0 to 255.
  if (!on_screen(x, y)) return -1;
  return display_.pixels()[size_t(y * screen_width + x)];
}

void Pc::draw_line(int x1, int y1, int x2, int y2, int colour, int16_t style, LineKind kind) {
  if (kind == LineKind::filled_box) {
    // Clipped before the loops, which write to the pixels directly. A box wholly off the screen
    // ends up with its limits crossed, as x from -5 to -2 gives left 0 and right -2, and draws
    // nothing. The style plays no part in a filled box.
    const int left = std::max(std::min(x1, x2), 0),
              right = std::min(std::max(x1, x2), screen_width - 1);
    const int top = std::max(std::min(y1, y2), 0),
              bottom = std::min(std::max(y1, y2), screen_height - 1);
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        display_.pixels()[size_t(y * screen_width + x)] = uint8_t(colour);
    return;
  }
  if (kind != LineKind::line && kind != LineKind::box) raise_error(illegal_function_call);

  // Held outside both lambdas, so the pattern runs on from one side of a box to the next instead
  // of starting again.
  uint16_t mask = uint16_t(style);
  auto styled_pixel = [&](int x, int y) {
    const bool bit = (mask & 0x8000) != 0;
    // Rotates the pattern by one bit per point, so it repeats every 16 points. Points off the
    // screen use up their bits too, which keeps the visible part in step.
    mask = uint16_t((mask << 1) | (bit ? 1 : 0));
    if (bit) set_pixel(x, y, colour);
  };
  auto line = [&](int ax, int ay, int bx, int by) {
    if (ax > bx) {  // drawing starts at the end with the smaller x
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const int dx = bx - ax, dy = std::abs(by - ay), sy = by >= ay ? 1 : -1;
    // error weighs the steps in x against those in y. From (0,0) to (3,1) it starts at 2 and the
    // points are (0,0), (1,0), (2,1) and (3,1).
    int x = ax, y = ay, error = dx - dy;
    while (true) {
      styled_pixel(x, y);
      if (x == bx && y == by) break;
      // Taken once per point, because the first test changes error and the second must still judge
      // the old value; both may pass, giving a diagonal step.
      const int e2 = 2 * error;
      if (e2 > -dy) {
        error -= dy;
        ++x;
      }
      if (e2 < dx) {
        error += dx;
        y += sy;
      }
    }
  };
  if (kind == LineKind::line) {
    line(x1, y1, x2, y2);
    return;
  }
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // The order of the sides decides where the style pattern falls. Each corner is passed twice and
  // uses a bit each time.
  line(left, top, right, top);
  line(left, bottom, right, bottom);
  line(left, top, left, bottom);
  line(right, top, right, bottom);
}

void Pc::get_sprite(int x1, int y1, int x2, int y2, std::span<int16_t> dest) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (!on_screen(left, top) || !on_screen(right, bottom)) raise_error(illegal_function_call);
  const int width = right - left + 1, height = bottom - top + 1;
  // Checked before the first write, so a refused call leaves dest unchanged. A 3 by 3 sprite needs
  // 13 bytes and so 7 words; the spare last byte keeps its old value.
  if (4 + size_t(width) * size_t(height) > dest.size() * 2) raise_error(illegal_function_call);
  dest[0] = int16_t(width * 8);
  dest[1] = int16_t(height);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(dest.data()) + 4;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      bytes[r * width + c] = display_.pixels()[size_t((top + r) * screen_width + left + c)];
}

void Pc::put_sprite(int x, int y, std::span<const int16_t> sprite, PutMode mode) {
  const SpriteSize size = sprite_size(sprite);
  // With both corners on the screen the whole rectangle is, so the clipping in put_sprite_clipped
  // then removes nothing.
  if (!on_screen(x, y) || !on_screen(x + size.width - 1, y + size.height - 1))
    raise_error(illegal_function_call);
  put_sprite_clipped(x, y, sprite, mode);
}

void Pc::put_sprite_clipped(int x, int y, std::span<const int16_t> sprite, PutMode mode) {
  const SpriteSize size = sprite_size(sprite);
  if (size.width <= 0 || size.height <= 0) return;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(sprite.data()) + 4;
  // The range of sprite columns that land on the screen. With x = -3 and a width of 8, columns 3
  // to 7 go to screen columns 0 to 4; a sprite wholly outside gives an empty range.
  const int c0 = std::max(0, -x), c1 = std::min(size.width, screen_width - x);
  const int r0 = std::max(0, -y), r1 = std::min(size.height, screen_height - y);
  for (int r = r0; r < r1; ++r) {
    uint8_t* row = display_.pixels().data() + (y + r) * screen_width;
    // Steps by the full sprite width even when columns are clipped, as the record still holds
    // them.
    const uint8_t* source = bytes + r * size.width;
    for (int c = c0; c < c1; ++c) row[x + c] = combine(row[x + c], source[c], mode);
  }
}

void Pc::set_palette_entry(int index, int32_t colour) {
  // Red is in the lowest byte, then green, then blue, each 0 to 63: 63 + 256 * 32 is full red with
  // green 32.
  const int red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  if (index < 0 || index > 255 || red > 63 || green > 63 || blue > 63 || colour < 0)
    raise_error(illegal_function_call);
  display_.set_dac(index, DacColour{uint8_t(red), uint8_t(green), uint8_t(blue)});
}
