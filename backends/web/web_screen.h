#pragma once
// The screen in a page: the display converted, at a refresh, to the RGBA pixels a canvas
// takes, and handed to the page with a few boxes around what changed since the picture
// handed over before; the page draws only those at its next animation frame.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/picture/changed_boxes.h"
#include "backends/picture/display_changes.h"
#include "backends/picture/picture.h"

class Display;

class WebScreen {
 public:
  WebScreen();
  // cursor_on: whether the text screen's blinking cursor is lit in this picture; force:
  // hand it over whole even when it is the picture handed over last.
  void show(const Display& display, bool cursor_on, bool force = false);

 private:
  // rows: the picture rows to draw; empty: all of them.
  void draw_picture(const Display& display, bool cursor_on, const std::vector<uint8_t>& rows);

  std::unique_ptr<Picture> picture_;
  std::unique_ptr<std::array<uint32_t, Picture::max_width * Picture::max_height>> rgba_;
  DisplayChanges changes_;
  int shown_width_ = 0, shown_height_ = 0;
};
