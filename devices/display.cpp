#include "devices/display.h"

#include <algorithm>

const std::array<std::array<uint8_t, 3>, 16> text_palette_rgb = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

namespace {

// n / d rounded to the nearest whole number, halves down: the rounding of the standard set.
int round_half_down(int n, int d) { return (2 * n + d - 1) / (2 * d); }

}  // namespace

// The 256-colour mode's default set, as a VGA card loads it: the 16 text colours, 16 greys
// from black to white, then 216 colours in nine runs of a 24-step hue wheel (three
// intensities, each at three saturations), and black for the last 8.
DacColour default_dac_colour(int index) {
  index &= 255;
  if (index < 16) {
    const auto& c = text_palette_rgb[size_t(index)];
    return {uint8_t(c[0] * 63 / 255), uint8_t(c[1] * 63 / 255), uint8_t(c[2] * 63 / 255)};
  }
  if (index < 32) {
    uint8_t g = uint8_t(round_half_down((index - 16) * 63, 15));
    return {g, g, g};
  }
  if (index >= 248) return {0, 0, 0};
  const int n = index - 32;
  const int hue = n % 24, run = n / 24;
  // The strongest component of each intensity, and the weakest as a fraction of it: none
  // for the full colours, a half for the pastels, five sevenths for the palest.
  const int high = std::array<int, 3>{63, 28, 16}[size_t(run / 3)];
  const int low = std::array<int, 3>{0, round_half_down(high, 2),
                                     round_half_down(high * 5, 7)}[size_t(run % 3)];
  // One component round the wheel: high for a third, falling over a sixth, low for a third,
  // rising over a sixth, in quarter steps. Blue leads, red trails it by a third, green by two.
  auto ramp = [&](int h) {
    h = (h % 24 + 24) % 24;
    if (h < 4) return high;
    if (h < 8) return low + round_half_down((high - low) * (8 - h), 4);
    if (h < 16) return low;
    if (h < 20) return low + round_half_down((high - low) * (h - 16), 4);
    return high;
  };
  return {uint8_t(ramp(hue + 16)), uint8_t(ramp(hue + 8)), uint8_t(ramp(hue))};
}

void Display::power_on() {
  mode_ = VideoMode::text;
  pixels_.fill(0);
  for (int i = 0; i < 256; ++i) dac_[size_t(i)] = default_dac_colour(i);
  dac_index_ = 0;
  dac_component_ = 0;
  dac_read_index_ = 0;
  dac_read_component_ = 0;
  attribute_ = 7;
  clear_text();
}

void Display::set_graphics_mode() {
  mode_ = VideoMode::graphics;
  pixels_.fill(0);
  for (int i = 0; i < 256; ++i) dac_[size_t(i)] = default_dac_colour(i);
  dac_component_ = 0;
}

void Display::set_text_mode() {
  mode_ = VideoMode::text;
  attribute_ = 7;
  clear_text();
}

void Display::dac_write_index(uint8_t index) {
  dac_index_ = index;
  dac_component_ = 0;
}

void Display::dac_write_data(uint8_t value) {
  uint8_t v = value & 63;  // the DAC keeps 6 bits
  if (dac_component_ == 0) dac_latch_.red = v;
  if (dac_component_ == 1) dac_latch_.green = v;
  if (dac_component_ == 2) {
    dac_latch_.blue = v;
    dac_[dac_index_] = dac_latch_;
    ++dac_index_;  // wraps from 255 to 0 like the hardware
  }
  dac_component_ = (dac_component_ + 1) % 3;
}

void Display::dac_read_index(uint8_t index) {
  dac_read_index_ = index;
  dac_read_component_ = 0;
}

uint8_t Display::dac_read_data() {
  const DacColour& c = dac_[dac_read_index_];
  const uint8_t value = dac_read_component_ == 0   ? c.red
                        : dac_read_component_ == 1 ? c.green
                                                   : c.blue;
  if (++dac_read_component_ == 3) {
    dac_read_component_ = 0;
    ++dac_read_index_;
  }
  return value;
}

void Display::clear_text() {
  cells_.fill(TextCell{' ', attribute_});
  cursor_row_ = 0;
  cursor_column_ = 0;
}

void Display::scroll_up() {
  std::copy(cells_.begin() + text_columns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - text_columns, cells_.end(), TextCell{' ', attribute_});
}

void Display::new_line() {
  cursor_column_ = 0;
  if (++cursor_row_ >= text_rows) {
    scroll_up();
    cursor_row_ = text_rows - 1;
  }
}

void Display::put_character(uint8_t character) {
  if (cursor_column_ >= text_columns) new_line();
  cells_[size_t(cursor_row_ * text_columns + cursor_column_)] = TextCell{character, attribute_};
  ++cursor_column_;  // a full row wraps when the next character comes, not before
}

void Display::backspace() {
  if (cursor_column_ > 0) --cursor_column_;
}

void Display::set_cursor(int row, int column) {
  cursor_row_ = std::clamp(row, 0, text_rows - 1);
  cursor_column_ = std::clamp(column, 0, text_columns - 1);
}

void Display::write_text(std::string_view text) {
  for (char c : text) put_character(uint8_t(c));
}

std::string_view Display::row_text(int row, std::array<char, text_columns + 1>& buffer) const {
  int end = 0;
  for (int c = 0; c < text_columns; ++c) {
    uint8_t ch = cells_[size_t(row * text_columns + c)].character;
    buffer[size_t(c)] = ch == 0 ? ' ' : char(ch);
    if (buffer[size_t(c)] != ' ') end = c + 1;
  }
  buffer[size_t(end)] = 0;
  return std::string_view(buffer.data(), size_t(end));
}

namespace {

void save_colour(ByteWriter& out, DacColour c) {
  out.u8(c.red);
  out.u8(c.green);
  out.u8(c.blue);
}

DacColour load_colour(ByteReader& in) {
  DacColour c;
  c.red = in.u8();
  c.green = in.u8();
  c.blue = in.u8();
  return c;
}

}  // namespace

void Display::save(ByteWriter& out) const {
  out.enumeration(mode_);
  out.bytes(pixels_);
  for (DacColour c : dac_) save_colour(out, c);
  out.u8(dac_index_);
  out.i32(dac_component_);
  save_colour(out, dac_latch_);
  out.u8(dac_read_index_);
  out.i32(dac_read_component_);
  for (TextCell cell : cells_) {
    out.u8(cell.character);
    out.u8(cell.attribute);
  }
  out.i32(cursor_row_);
  out.i32(cursor_column_);
  out.u8(attribute_);
}

void Display::load(ByteReader& in) {
  mode_ = in.enumeration(VideoMode::graphics);
  auto pixels = in.bytes(pixels_.size());
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  for (DacColour& c : dac_) c = load_colour(in);
  dac_index_ = in.u8();
  dac_component_ = in.i32_within(0, 2);
  dac_latch_ = load_colour(in);
  dac_read_index_ = in.u8();
  dac_read_component_ = in.i32_within(0, 2);
  for (TextCell& cell : cells_) {
    cell.character = in.u8();
    cell.attribute = in.u8();
  }
  cursor_row_ = in.i32_within(0, text_rows - 1);
  // A full row leaves the cursor one past its end until the next character wraps it.
  cursor_column_ = in.i32_within(0, text_columns);
  attribute_ = in.u8();
}
