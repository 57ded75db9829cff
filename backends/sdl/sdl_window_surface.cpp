// The surface path of the window: no renderer at all. The sharp scaling writes straight
// into the window's own pixels, which keep the last frame, so a refresh of play rescales
// the rows that changed and sends the window system a few boxes around them. The pixels are
// shared with the X server where it can, else they are SDL's window surface.
#include <array>
#include <span>

#include "backends/sdl/sdl_screen.h"

namespace {

void fill_black(const SdlScreen::WindowPixels& pixels, const PictureRect& r) {
  for (int y = r.y; y < r.y + r.height; ++y) {
    uint32_t* row = pixels.data + size_t(y) * size_t(pixels.pitch) + r.x;
    std::fill(row, row + r.width, 0u);
  }
}

}  // namespace

bool SdlScreen::window_pixels(WindowPixels& pixels) {
  if (shared_) {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    const XSharedImage::Pixels shared = shared_->pixels(width, height);
    if (!shared.data) {
      // The connection to the X server failed: SDL's surface from now on.
      shared_.reset();
      invalidate();
      return false;
    }
    pixels = {shared.data, shared.width, shared.height, shared.pitch, shared.new_};
    return true;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (!surface) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  pixels = {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
            surface->pitch / int(sizeof(uint32_t)),
            surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_};
  surface_ = surface;
  surface_width_ = surface->w;
  surface_height_ = surface->h;
  return true;
}

void SdlScreen::present_pixels(std::span<const PictureRect> boxes) {
  if (shared_) {
    std::array<XSharedImage::Box, max_changed_boxes> sent;
    for (size_t i = 0; i < boxes.size(); ++i)
      sent[i] = {boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height};
    shared_->present(std::span(sent.data(), boxes.size()));
    return;
  }
  std::array<SDL_Rect, max_changed_boxes> rects;
  for (size_t i = 0; i < boxes.size(); ++i)
    rects[i] = {boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height};
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(boxes.size()));
}

void SdlScreen::draw_on_surface() {
  WindowPixels pixels;
  if (!window_pixels(pixels)) return;
  const Picture& picture = *picture_;
  const PictureLayout layout = layout_for(pixels.width, pixels.height);
  const PictureRect& area = layout.area;
  scaler_.prepare(picture.width, picture.height, layout.scale_x, layout.scale_y, area.width,
                  area.height);
  const bool whole = pixels.new_ || scaled_source_width_ != picture.width || redraws_left_ > 0 ||
                     changes_.dirty_rows().empty();
  scaled_source_width_ = picture.width;

  uint32_t* out = pixels.data + size_t(area.y) * size_t(pixels.pitch) + area.x;
  if (whole) {
    scaler_.scale(picture.pixels.data(), out, pixels.pitch);
  } else {
    scaler_.scale_dirty(picture.pixels.data(), changes_.dirty_rows(), out, pixels.pitch,
                        columns_to_rescale());
  }
  if (whole) {
    // Black bars where the window is not 4:3.
    const PictureRect bars[4] = {
        {0, 0, pixels.width, area.y},
        {0, area.y + area.height, pixels.width, pixels.height - area.y - area.height},
        {0, area.y, area.x, area.height},
        {area.x + area.width, area.y, pixels.width - area.x - area.width, area.height}};
    for (const PictureRect& bar : bars) {
      if (bar.width > 0 && bar.height > 0) fill_black(pixels, bar);
    }
  }
  if (!shared_ && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);

  if (whole) {
    const PictureRect all{0, 0, pixels.width, pixels.height};
    present_pixels(std::span(&all, 1));
    return;
  }
  std::array<PictureRect, max_changed_boxes> boxes;
  const int count = box_changes(changes_.changed_columns(picture.height), boxes);
  for (int i = 0; i < count; ++i)
    boxes[size_t(i)] = box_in_area(boxes[size_t(i)], picture.width, picture.height, area);
  if (count > 0) present_pixels(std::span(boxes.data(), size_t(count)));
}
