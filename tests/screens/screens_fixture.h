#pragma once
// A headless machine with the shipped support files loaded, scripted keys, and a look at
// the screen as the player saw it at each refresh.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/graphics_start.h"
#include "state/game.h"
#include "tests/support/test_machine.h"

struct Key {
  uint8_t scan_code;
  char character;
  bool extended;
};

namespace keys {
inline constexpr Key up{scan::up, 0, true};
inline constexpr Key down{scan::down, 0, true};
inline constexpr Key enter{scan::enter, 0, false};
inline constexpr Key space{scan::space, ' ', false};
inline constexpr Key esc{scan::esc, 0, false};
inline constexpr Key eight{0x09, '8', false};
inline constexpr Key two{0x03, '2', false};
inline constexpr Key a{0x1E, 'a', false};
}  // namespace keys

using Screen = std::array<uint8_t, screen_width * screen_height>;

// A screen that never ends stops the test with SimulationStopped instead of hanging it.
inline void limit_run(TestMachine& machine) { machine.backend.last_refresh = 20000; }

class ScreensTest : public ::testing::Test {
 protected:
  TestMachine m;
  Game game{m.pc};

  void SetUp() override {
    limit_run(m);
    m.pc.set_graphics_mode();
  }

  // Palette, font and an image set as start-up leaves them, with the timer slots made.
  void load_assets(std::string_view image_set = "zorbalon.img") {
    enter_graphics_screen(game);
    make_timer_slots(game);
    load_shipped_assets(m.dir, game, image_set);
  }

  uint64_t now_refresh() const { return m.backend.refreshes_passed(); }

  // A press (down and up) delivered at that refresh.
  void key_at(uint64_t refresh, Key key) {
    m.backend.schedule(refresh, KeyEvent{key.scan_code, key.extended, true, key.character});
    m.backend.schedule(refresh, KeyEvent{key.scan_code, key.extended, false, key.character});
  }
  // The keys one after the other, `gap` refreshes apart, from the next refresh on.
  void script(const std::vector<Key>& sequence, uint64_t gap = 2) {
    uint64_t r = now_refresh() + 1;
    for (const Key& key : sequence) {
      key_at(r, key);
      r += gap;
    }
  }

  void each_refresh(std::function<void(uint64_t)> look) { m.backend.on_refresh = std::move(look); }

  uint8_t pixel(int x, int y) { return m.pc.display().pixels()[y * screen_width + x]; }
  const Screen& screen() { return m.pc.display().pixels(); }

  // The sprite's exact pixels stand with their top-left corner at (x, y).
  bool sprite_shown(const Screen& s, int sprite, int x, int y) const {
    const auto record = game.assets.sprite(sprite);
    const int w = record[0] / 8, h = record[1];
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.data()) + 4;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (s[(y + r) * screen_width + x + c] != bytes[r * w + c]) return false;
    return true;
  }

  int count_colour(const Screen& s, int colour, int x1 = 0, int y1 = 0, int x2 = 319,
                   int y2 = 199) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += s[y * screen_width + x] == colour;
    return n;
  }
};
