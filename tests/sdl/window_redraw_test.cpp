// The window redraws only what changed at a refresh; what it then shows must be exactly what
// drawing the last screen whole shows. Through SDL's dummy video driver, whose window
// surface is plain memory.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "devices/display.h"
#include "backends/sdl/sdl_screen.h"

namespace {

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    const auto* row_a = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
    const auto* row_b = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
    if (std::memcmp(row_a, row_b, size_t(a->w) * 4) != 0) return false;
  }
  return true;
}

TEST(SdlScreen, ChangesDrawnOneRefreshAtATimeEndAsTheLastScreenDrawnWhole) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  for (bool graphics : {false, true}) {
    Display display;
    display.power_on();
    if (graphics) {
      display.set_graphics_mode();
      for (int i = 0; i < 256; ++i)
        display.set_dac(i, {uint8_t(i % 64), uint8_t(i * 7 % 64), uint8_t(i * 13 % 64)});
    }
    SdlScreen live;
    ASSERT_STREQ(live.renderer_name(), "window surface");
    uint64_t refresh = 0;
    // Past the first half second, which the window draws whole.
    for (int i = 0; i < 40; ++i) live.show(display, refresh++);
    for (int step = 0; step < 60; ++step) {
      if (graphics) {
        // A shot, a bomb and something wide, in different rows and columns at each step.
        display.pixels()[size_t((step * 3 % 200) * screen_width + step * 5 % 320)] =
            uint8_t(step + 1);
        display.pixels()[size_t((199 - step) * screen_width + 300 - step)] = uint8_t(2 * step + 9);
        if (step % 10 == 0)
          std::memset(&display.pixels()[size_t(100 * screen_width)], step, 3 * screen_width);
      } else {
        // Characters here and there, the cursor moving and blinking (every 16 refreshes).
        display.set_text_attribute(uint8_t(0x10 + step % 16));
        display.set_cursor(step * 7 % 25, step * 13 % 80);
        display.put_character(uint8_t('A' + step % 26));
      }
      live.show(display, refresh++);
    }
    SdlScreen whole;
    whole.show(display, refresh - 1);
    EXPECT_TRUE(
        same_pixels(SDL_GetWindowSurface(live.window()), SDL_GetWindowSurface(whole.window())))
        << (graphics ? "graphics" : "text");
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
