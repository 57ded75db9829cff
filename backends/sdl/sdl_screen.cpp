/*
 * Opens the game's window and puts the display into it by one of three ways: straight into the
 * window's own pixels, through a graphics card that scales a texture, or through SDL's software
 * renderer fed with a picture scaled here. The constructor settles the way once. After that each
 * refresh passes from change detection to redrawing the picture's changed rows, then to scaling or
 * uploading them, then to presenting. The change record and the count of pending full redraws are
 * shared by these steps, so they must be brought up to date in that order.
 */
#include "backends/sdl/sdl_screen.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// The player's scale of 320 x 240, or else the largest multiple of 640 x 480 that fits the
// desktop, leaving room for the title bar.
void initial_size(int scale, int& width, int& height) {
  if (scale > 0) {
    width = 320 * scale;
    height = 240 * scale;
    return;
  }
  // This size stands when the desktop's bounds can't be read or no larger multiple fits. With 1920
  // x 1080 usable, k = 2 passes (1280 wide, 960 + 64 = 1024 high) and k = 3 fails (1440 + 64), so
  // the window opens at 1280 x 960.
  width = 640;
  height = 480;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  for (int k = 2; 640 * k <= usable.w && 480 * k + 64 <= usable.h; ++k) {
    width = 640 * k;
    height = 480 * k;
  }
}

}  // namespace

SdlScreen::SdlScreen(const WindowSettings& settings)
    : picture_(std::make_unique<Picture>()), scaling_(settings.scaling) {
  int width, height;
  initial_size(settings.scale, width, height);
  window_ = SDL_CreateWindow("Zorbalon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) fail("cannot open a window");
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // The flag starts false, so one toggle turns full screen on.
  if (settings.fullscreen) toggle_fullscreen();
  path_ = open_show_path(window_, renderer_, shared_);
  // On the surface path the renderer and the textures stay null, which is why the destructor tests
  // each one.
  if (path_ == ShowPath::surface) return;
  if (!renderer_) fail("cannot draw in the window");
  graphics_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
  text_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    Picture::max_width, Picture::max_height);
  if (!graphics_texture_ || !text_texture_) fail("cannot make the screen texture");
  SDL_SetTextureScaleMode(graphics_texture_, SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(text_texture_, SDL_ScaleModeNearest);
  SDL_RendererInfo info;
  software_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlScreen::~SdlScreen() {
  shared_.reset();  // draws into the window: before it goes
  // Textures go before the renderer that made them, and the renderer before its window.
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (text_texture_) SDL_DestroyTexture(text_texture_);
  if (graphics_texture_) SDL_DestroyTexture(graphics_texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void SdlScreen::show(const Display& display, uint64_t refresh) {
  bool cursor_on = text_cursor_on(refresh);
  // The look comes first in the condition so that it runs at every refresh, even while full
  // redraws are pending; the drawing below relies on the rows and columns it finds.
  if (!changes_.look(display, cursor_on) && redraws_left_ == 0) return;
  if (display.mode() == VideoMode::graphics) {
    draw_graphics_picture(display, *picture_, changes_.dirty_rows(),
                          changes_.changed_columns(screen_height));
  } else {
    draw_text_picture(display, cursor_on, *picture_, changes_.dirty_rows());
  }
  draw();
  // Counted down after drawing, because the drawing reads the count to decide whether a partial
  // update will do.
  if (redraws_left_ > 0) --redraws_left_;
}

SDL_Texture* SdlScreen::scaled_on_cpu(const PictureLayout& layout) {
  const int width = layout.area.width, height = layout.area.height;
  if (!scaled_ || scaled_width_ != width || scaled_height_ != height) {
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    scaled_width_ = width;
    scaled_height_ = height;
    // The caller then falls back to letting the renderer scale the picture's own texture; the next
    // call tries again.
    if (!scaled_) return nullptr;
  }
  const Picture& picture = *picture_;
  scaler_.prepare(picture.width, picture.height, layout.scale_x, layout.scale_y, width, height);
  // Only the rows of the picture that changed since the last scaling are scaled again; a new
  // size or a new kind of picture scales it all.
  const bool whole = scaled_frame_.size() != size_t(width) * size_t(height) ||
                     scaled_source_width_ != picture.width || changes_.dirty_rows().empty();
  // Invalidating empties this buffer, so its size no longer matches and the whole picture is
  // scaled afresh.
  if (whole) scaled_frame_.assign(size_t(width) * size_t(height), 0);
  scaled_source_width_ = picture.width;
  static const std::vector<uint8_t> every_row;
  const auto [first, last] =
      whole ? scaler_.scale_dirty(picture.pixels.data(), every_row, scaled_frame_.data(), width)
            : scaler_.scale_dirty(picture.pixels.data(), changes_.dirty_rows(),
                                  scaled_frame_.data(), width, columns_to_rescale());
  // An empty range has first above last, as in {0, -1}, and nothing is uploaded. Rows 10 to 19
  // give a height of 10, read from 10 * width pixels into the buffer.
  if (first <= last) {
    SDL_Rect rows{0, first, width, last - first + 1};
    SDL_UpdateTexture(scaled_, &rows, scaled_frame_.data() + size_t(first) * width,
                      width * int(sizeof(uint32_t)));
  }
  scaled_rows_ = {first, last};
  scaled_whole_ = whole;
  return scaled_;
}

void SdlScreen::upload_changed_rows(SDL_Texture* texture) {
  const Picture& picture = *picture_;
  const int pitch = picture.width * int(sizeof(uint32_t));
  // An empty row list means there is no row-by-row record, so the whole picture is sent.
  if (upload_whole_ || changes_.dirty_rows().empty()) {
    SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), pitch);
    upload_whole_ = false;
    return;
  }
  for (int y = 0; y < picture.height;) {
    if (!changes_.dirty_rows()[size_t(y)]) {
      ++y;
      continue;
    }
    // Neighbouring dirty rows go up in one call: with rows 3, 4 and 5 dirty, y is 3, end stops at
    // 6 and three rows are sent.
    int end = y;
    while (end < picture.height && changes_.dirty_rows()[size_t(end)]) ++end;
    SDL_Rect rows{0, y, picture.width, end - y};
    SDL_UpdateTexture(texture, &rows, picture.pixels.data() + size_t(y) * size_t(picture.width),
                      pitch);
    y = end;
  }
}

void SdlScreen::draw() {
  if (path_ == ShowPath::surface) {
    draw_on_surface();
    return;
  }
  const Picture& picture = *picture_;
  // Measured in the renderer's pixels, which on a high-DPI screen can outnumber the window's own
  // units.
  int out_width = 0, out_height = 0;
  SDL_GetRendererOutputSize(renderer_, &out_width, &out_height);
  PictureLayout layout = layout_for(out_width, out_height);
  SDL_Rect area{layout.area.x, layout.area.y, layout.area.width, layout.area.height};

  SDL_Texture* finished = software_ ? scaled_on_cpu(layout) : nullptr;
  if (finished && !scaled_whole_ && redraws_left_ == 0) {
    // The software renderer draws into the window's own surface, which keeps the last frame:
    // only the rows that changed are copied (a resize or an expose draws it all again).
    const auto [first, last] = scaled_rows_;
    if (first <= last) {
      SDL_Rect source{0, first, area.w, last - first + 1};
      SDL_Rect target{area.x, area.y + first, area.w, last - first + 1};
      SDL_RenderCopy(renderer_, finished, &source, &target);
    }
    SDL_RenderPresent(renderer_);
    return;
  }
  if (!finished) {
    // A graphics card scales the picture itself, with nearest neighbour and the 4:3
    // correction, in one pass; only the rows that changed are sent to it.
    finished = picture.width == screen_width ? graphics_texture_ : text_texture_;
    upload_changed_rows(finished);
  }
  // Black bars where the window is not 4:3; the picture covers the rest.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // For an area of 1440 x 1080 at x = 240 in a 1920 x 1080 output, the side bars are 240 wide
  // each, the right one starting at 1680, and the top and bottom bars have no height.
  if (area.w < out_width || area.h < out_height) {
    SDL_Rect bars[4] = {{0, 0, out_width, area.y},
                        {0, area.y + area.h, out_width, out_height - area.y - area.h},
                        {0, area.y, area.x, area.h},
                        {area.x + area.w, area.y, out_width - area.x - area.w, area.h}};
    SDL_RenderFillRects(renderer_, bars, 4);
  }
  // A picture scaled on the CPU already has the area's size and is copied one to one; otherwise
  // this copy does the scaling.
  SDL_RenderCopy(renderer_, finished, nullptr, &area);
  SDL_RenderPresent(renderer_);
}

PictureLayout SdlScreen::layout_for(int out_width, int out_height) const {
  const Picture& picture = *picture_;
  return scaling_ == WindowScaling::integer
             ? layout_picture_whole(out_width, out_height, picture.width, picture.height)
             : layout_picture(out_width, out_height, picture.width, picture.height);
}

void SdlScreen::toggle_fullscreen() {
  // Flipped first, since both calls below read the new state.
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  invalidate();
}
