#pragma once
// The screen side of the virtual PC: 64,000 bytes of graphics memory with the 256 DAC
// registers, and the 80 x 25 text screen with its cursor. Nothing is double-buffered:
// the backend shows whatever these hold when a refresh passes.
#include <array>
#include <cstdint>
#include <string_view>

#include "seam/byte_stream.h"
#include "seam/types.h"

struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = 7;  // low nibble foreground, high nibble background
  bool operator==(const TextCell&) const = default;
};

struct DacColour {
  uint8_t red = 0, green = 0, blue = 0;  // 6-bit components
  bool operator==(const DacColour&) const = default;
};

class Display {
 public:
  Display() { power_on(); }
  void power_on();  // text mode, blank, colour 7, cursor home, DAC at its default colours

  VideoMode mode() const { return mode_; }
  void set_graphics_mode();  // screen all 0, DAC at the mode's default set
  void set_text_mode();      // blank, cursor home, colour 7

  // Graphics memory: pixel (x, y) is byte y * 320 + x.
  std::array<uint8_t, screen_width * screen_height>& pixels() { return pixels_; }
  const std::array<uint8_t, screen_width * screen_height>& pixels() const { return pixels_; }

  // The DAC behind ports 0x3C8 (write index) and 0x3C9 (data, auto-increment after blue).
  void dac_write_index(uint8_t index);
  void dac_write_data(uint8_t value);
  // Reading the registers back: an index, then red, green and blue, advancing like writes.
  void dac_read_index(uint8_t index);
  uint8_t dac_read_data();
  const std::array<DacColour, 256>& dac() const { return dac_; }
  void set_dac(int index, DacColour colour) { dac_[index & 255] = colour; }

  // Text screen.
  const std::array<TextCell, text_columns * text_rows>& cells() const { return cells_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  uint8_t text_attribute() const { return attribute_; }
  void set_text_attribute(uint8_t attribute) { attribute_ = attribute; }
  void set_text_foreground(int colour) {
    attribute_ = uint8_t((attribute_ & 0xF0) | (colour & 0x0F));
  }
  void clear_text();                      // all cells blank in the current colour, cursor home
  void put_character(uint8_t character);  // at the cursor; wraps at column 80, scrolls below row 25
  void new_line();                        // cursor to the start of the next row, scrolling
  void carriage_return() { cursor_column_ = 0; }
  void backspace();
  void set_cursor(int row, int column);
  void write_text(std::string_view text);  // put_character for every byte
  std::string_view row_text(int row, std::array<char, text_columns + 1>& buffer) const;

  // Every register and cell; load checks what it reads and is for a fresh display (a
  // refused blob may leave it half read).
  void save(ByteWriter& out) const;
  void load(ByteReader& in);

 private:
  void scroll_up();

  VideoMode mode_ = VideoMode::text;
  std::array<uint8_t, screen_width * screen_height> pixels_{};
  std::array<DacColour, 256> dac_{};
  uint8_t dac_index_ = 0;
  int dac_component_ = 0;
  DacColour dac_latch_{};
  uint8_t dac_read_index_ = 0;
  int dac_read_component_ = 0;
  std::array<TextCell, text_columns * text_rows> cells_{};
  int cursor_row_ = 0, cursor_column_ = 0;
  uint8_t attribute_ = 7;
};

// The 16 standard text colours as 8-bit RGB, for backends and screenshots.
extern const std::array<std::array<uint8_t, 3>, 16> text_palette_rgb;
// The DAC's colours at power-on and after a mode switch (the 256-colour mode's default set).
DacColour default_dac_colour(int index);
