#include "backends/web/web_screen.h"

#include <emscripten.h>

#include <span>

#include "devices/display.h"

namespace {

// boxes: x, y, width, height for each of `count` boxes, in the picture's pixels.
EM_JS(void, zorb_present,
      (const uint32_t* rgba, int width, int height, const int32_t* boxes, int count), {
        Module.zorb.present(rgba, width, height,
                            HEAP32.subarray(boxes >> 2, (boxes >> 2) + 4 * count));
      });

}  // namespace

WebScreen::WebScreen()
    : picture_(std::make_unique<Picture>()),
      rgba_(std::make_unique<std::array<uint32_t, Picture::max_width * Picture::max_height>>()) {}

void WebScreen::draw_picture(const Display& display, bool cursor_on,
                             const std::vector<uint8_t>& rows) {
  if (display.mode() == VideoMode::graphics) {
    draw_graphics_picture(display, *picture_, rows);
  } else {
    draw_text_picture(display, cursor_on, *picture_, rows);
  }
}

void WebScreen::show(const Display& display, bool cursor_on, bool force) {
  // An unchanged picture is not handed over again, so a still screen costs no drawing.
  if (!changes_.look(display, cursor_on) && !force) return;
  const std::vector<uint8_t>& dirty_rows = changes_.dirty_rows();
  draw_picture(display, cursor_on, dirty_rows);
  const int width = picture_->width, height = picture_->height;
  // A picture of a new size goes over whole, so every row of it is drawn: rows the display
  // left as they were at power-on would otherwise go as transparent bytes.
  const bool whole = force || width != shown_width_ || height != shown_height_;
  if (whole && !dirty_rows.empty()) draw_picture(display, cursor_on, {});
  // XRGB words to the canvas's bytes R, G, B, A (little-endian words 0xAABBGGRR), for the
  // rows that changed.
  for (int y = 0; y < height; ++y) {
    if (!whole && !dirty_rows.empty() && !dirty_rows[size_t(y)]) continue;
    const size_t row = size_t(y) * size_t(width);
    for (size_t i = row; i < row + size_t(width); ++i) {
      const uint32_t pixel = picture_->pixels[i];
      (*rgba_)[i] =
          0xFF000000u | ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
    }
  }
  std::array<PictureRect, max_changed_boxes> boxes;
  int count = 0;
  if (whole) {
    boxes[0] = {0, 0, width, height};
    count = 1;
  } else {
    count = box_changes(changes_.changed_columns(height), boxes);
    if (count == 0) return;
  }
  shown_width_ = width;
  shown_height_ = height;
  std::array<int32_t, 4 * max_changed_boxes> numbers;
  for (int i = 0; i < count; ++i) {
    const PictureRect& box = boxes[size_t(i)];
    const size_t at = 4 * size_t(i);
    numbers[at] = box.x;
    numbers[at + 1] = box.y;
    numbers[at + 2] = box.width;
    numbers[at + 3] = box.height;
  }
  zorb_present(rgba_->data(), width, height, numbers.data(), count);
}
