// The surface path of the window: no renderer at all. The sharp scaling writes straight
// into the window's own pixels, which keep the last frame, so a refresh of play rescales
// the rows that changed and sends the window system a few boxes around them.
#include <array>
#include <span>

#include "platform/sdl/sdl_screen.h"

void SdlScreen::draw_on_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (!surface) return;
  const Picture& picture = *picture_;
  const PictureLayout layout = layout_for(surface->w, surface->h);
  const PictureRect& area = layout.area;
  scaler_.prepare(picture.width, picture.height, layout.scale_x, layout.scale_y, area.width,
                  area.height);
  const bool whole = surface != surface_ || surface->w != surface_width_ ||
                     surface->h != surface_height_ || scaled_source_width_ != picture.width ||
                     redraws_left_ > 0 || changes_.dirty_rows().empty();
  surface_ = surface;
  surface_width_ = surface->w;
  surface_height_ = surface->h;
  scaled_source_width_ = picture.width;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const int pitch = surface->pitch / int(sizeof(uint32_t));
  uint32_t* out = static_cast<uint32_t*>(surface->pixels) + size_t(area.y) * size_t(pitch) + area.x;
  static const std::vector<uint8_t> every_row;
  scaler_.scale_dirty(picture.pixels.data(), whole ? every_row : changes_.dirty_rows(), out, pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (whole) {
    // Black bars where the window is not 4:3.
    const SDL_Rect bars[4] = {
        {0, 0, surface->w, area.y},
        {0, area.y + area.height, surface->w, surface->h - area.y - area.height},
        {0, area.y, area.x, area.height},
        {area.x + area.width, area.y, surface->w - area.x - area.width, area.height}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    SDL_UpdateWindowSurface(window_);
    return;
  }
  std::array<PictureRect, max_changed_boxes> boxes;
  const int count = box_changes(changes_.changed_columns(picture.height), boxes);
  std::array<SDL_Rect, max_changed_boxes> rects;
  for (int i = 0; i < count; ++i) {
    const PictureRect r = box_in_area(boxes[size_t(i)], picture.width, picture.height, area);
    rects[size_t(i)] = {r.x, r.y, r.width, r.height};
  }
  if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects.data(), count);
}
