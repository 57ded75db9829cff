// What showing one changed frame costs the SDL window (SDL_VIDEODRIVER=dummy gives the
// software renderer, the worst case), for the graphics and the text screen.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "devices/display.h"
#include "backends/sdl/sdl_screen.h"

namespace {

void BM_ShowFrame(benchmark::State& state) {
  const bool text = state.range(0) != 0;
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  {
    SdlScreen screen;
    Display display;
    if (!text) display.set_graphics_mode();
    display.write_text("Use Right Alt and Ctrl keys to move.");
    uint64_t refresh = 0;
    for (auto _ : state) {
      // A changed pixel or cell every frame, so nothing is skipped.
      ++refresh;
      if (text) {
        display.set_cursor(int(refresh % 25), 40);
        display.put_character(uint8_t('A' + refresh % 26));
      } else {
        display.pixels()[refresh % display.pixels().size()] ^= 0x55;
      }
      screen.show(display, refresh);
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_ShowFrame)->Arg(0)->Arg(1)->ArgName("text")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
