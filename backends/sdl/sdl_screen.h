#pragma once
// The window: shows the display as a 4:3 picture, letterboxed, resizable, in real pixels on
// high-DPI screens; F11 toggles full screen. Scaled on the CPU it is sharp and without
// shimmer at any size; a graphics card scales it in one nearest-neighbour pass. A player who
// asks for integer scaling sees whole multiples of the game's pixels only, with black borders.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "devices/display.h"
#include "backends/picture/changed_boxes.h"
#include "backends/picture/display_changes.h"
#include "backends/picture/picture.h"
#include "backends/picture/sharp_scaler.h"
#include "settings/player_settings.h"
#include "backends/sdl/show_path.h"
#include "backends/sdl/x_shared_image.h"

class SdlScreen {
 public:
  // Throws std::runtime_error when no window can be opened.
  explicit SdlScreen(const WindowSettings& settings = {});
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Shows the display as it is at this refresh; skipped when nothing visible changed.
  void show(const Display& display, uint64_t refresh);
  void toggle_fullscreen();
  // The window must be drawn again (exposed, resized, render targets lost). The window
  // system may settle a change some frames later, so a few refreshes are drawn in full.
  void invalidate() {
    redraws_left_ = redraw_refreshes;
    scaled_frame_.clear();  // the texture may be lost too: scale it all again
    upload_whole_ = true;
  }
  uint32_t window_id() const { return SDL_GetWindowID(window_); }
  SDL_Window* window() const { return window_; }
  // The surface path's target: the window's pixels, shared with X or SDL's surface.
  struct WindowPixels {
    uint32_t* data = nullptr;
    int width = 0, height = 0;
    int pitch = 0;      // in pixels
    bool new_ = false;  // made afresh: draw it all
  };
  const char* renderer_name() const {
    if (path_ == ShowPath::surface)
      return shared_ ? "window surface, shared with X" : "window surface";
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
  }

 private:
  void draw();
  // Where the picture goes in a window of this size, as the player's scaling has it.
  PictureLayout layout_for(int out_width, int out_height) const;
  // Where the changed rows changed: only those columns are scaled again.
  std::span<const ColumnSpan> columns_to_rescale() const {
    return changes_.changed_columns(picture_->height);
  }
  void upload_changed_rows(SDL_Texture* texture);  // into the renderer's texture of the picture
  // Without a GPU the scaling is done here, into a texture the size of the area.
  SDL_Texture* scaled_on_cpu(const PictureLayout& layout);
  // The surface path (sdl_window_surface.cpp): the picture scaled into the window's own
  // pixels, and only the boxes around what changed sent to the window system.
  void draw_on_surface();
  bool window_pixels(WindowPixels& pixels);  // false: nothing to draw into now
  void present_pixels(std::span<const PictureRect> boxes);

  SDL_Window* window_ = nullptr;
  ShowPath path_ = ShowPath::renderer;
  SDL_Renderer* renderer_ = nullptr;         // the renderer path only
  SDL_Texture* graphics_texture_ = nullptr;  // 320 x 200
  SDL_Texture* text_texture_ = nullptr;      // 640 x 400
  bool upload_whole_ = true;                 // the textures may have been lost
  bool software_ = false;
  SharpScaler scaler_;
  SDL_Texture* scaled_ = nullptr;  // software renderers: the finished picture at the area's size
  int scaled_width_ = 0, scaled_height_ = 0;
  std::vector<uint32_t> scaled_frame_;  // what scaled_ holds, kept to rescale changed rows only
  int scaled_source_width_ = 0;         // the width of the picture it was scaled from
  DisplayChanges changes_;              // what changed at this refresh
  SDL_Surface* surface_ = nullptr;      // the window's pixels as last drawn whole
  int surface_width_ = 0, surface_height_ = 0;
  // The surface path's pixels when the X server shares them (else SDL's surface holds them).
  std::unique_ptr<XSharedImage> shared_;
  std::pair<int, int> scaled_rows_{0, -1};  // the rows of scaled_ the last scaling wrote
  bool scaled_whole_ = true;                // and whether it scaled the whole picture
  std::unique_ptr<Picture> picture_;
  static constexpr int redraw_refreshes = 35;  // half a second
  int redraws_left_ = redraw_refreshes;
  bool fullscreen_ = false;
  WindowScaling scaling_ = WindowScaling::sharp;
};
