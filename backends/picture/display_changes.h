#pragma once
// What a refresh changed on the screen: the display compared with what it was at the last
// look, as the picture rows to draw again and the columns each changed in, so that a frame
// of play converts, scales and sends a few rows only.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "devices/display.h"
#include "backends/picture/changed_boxes.h"
#include "backends/picture/picture.h"

class DisplayChanges {
 public:
  DisplayChanges();

  // Compares the display with the last look; false when nothing visible changed.
  // cursor_on: whether the text screen's blinking cursor is lit in this picture.
  bool look(const Display& display, bool cursor_on);
  // The picture rows changed at the last look; empty: all of them (a new mode).
  const std::vector<uint8_t>& dirty_rows() const { return dirty_rows_; }
  // The columns each changed picture row changed in.
  std::span<const ColumnSpan> changed_columns(int picture_height) const {
    return std::span(changed_columns_).first(size_t(picture_height));
  }

 private:
  // What the picture depends on.
  struct Snapshot {
    VideoMode mode = VideoMode::text;
    bool cursor_on = false;
    int cursor_row = 0, cursor_column = 0;
    std::array<uint8_t, screen_width * screen_height> pixels{};
    std::array<DacColour, 256> dac{};
    std::array<TextCell, text_columns * text_rows> cells{};
  };
  bool look_at_text(const Display& display, bool cursor_on, bool whole);

  std::unique_ptr<Snapshot> snapshot_;
  bool looked_ = false;  // the first look takes in the whole screen, whatever it shows
  std::vector<uint8_t> dirty_rows_;
  std::array<ColumnSpan, Picture::max_height> changed_columns_{};
};
