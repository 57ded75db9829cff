#include "platform/web/web_screen.h"

#include <emscripten.h>

#include "platform/display.h"

namespace {

EM_JS(void, zorb_present, (const uint32_t* rgba, int width, int height),
      { Module.zorb.present(rgba, width, height); });

}  // namespace

WebScreen::WebScreen()
    : picture_(std::make_unique<Picture>()),
      rgba_(std::make_unique<std::array<uint32_t, Picture::max_width * Picture::max_height>>()) {}

void WebScreen::show(const Display& display, bool cursor_on, bool force) {
  if (display.mode() == VideoMode::graphics) {
    draw_graphics_picture(display, *picture_);
  } else {
    draw_text_picture(display, cursor_on, *picture_);
  }
  // XRGB words to the canvas's bytes R, G, B, A (little-endian words 0xAABBGGRR).
  // An unchanged picture is not handed over again, so a still screen costs no drawing.
  const size_t count = size_t(picture_->width) * picture_->height;
  bool changed = picture_->width != shown_width_ || picture_->height != shown_height_;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t x = picture_->pixels[i];
    const uint32_t rgba = 0xFF000000u | ((x & 0xFF) << 16) | (x & 0xFF00) | ((x >> 16) & 0xFF);
    changed |= (*rgba_)[i] != rgba;
    (*rgba_)[i] = rgba;
  }
  if (!changed && !force) return;
  shown_width_ = picture_->width;
  shown_height_ = picture_->height;
  zorb_present(rgba_->data(), picture_->width, picture_->height);
}
