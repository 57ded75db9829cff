#pragma once
// A game on the headless machine with the shipped palette, font and image set loaded, keys
// scheduled at coming refreshes, and screenshots through the DAC.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "halloffame/halloffame.h"
#include "backends/headless/headless_backend.h"
#include "pc/pc.h"
#include "state/game.h"
#include "tests/support/test_machine.h"

// One key press as the keyboard sends it.
struct TestKey {
  uint8_t scan_code = 0;
  char character = 0;  // the layout's character, 0 for keys without one
  bool extended = false;
  bool shifted = false;
};

namespace test_keys {
inline constexpr TestKey enter{scan::enter, '\r'}, esc{scan::esc, 27},
    backspace{scan::backspace, 8}, tab{scan::tab, '\t'}, del{scan::del, 0, true},
    left{scan::left, 0, true}, right{scan::right, 0, true}, up{scan::up, 0, true}, f1{scan::f1, 0};
}  // namespace test_keys

std::vector<TestKey> typed(std::string_view text);
std::vector<TestKey> operator+(std::vector<TestKey> a, const std::vector<TestKey>& b);
std::vector<TestKey> operator+(std::vector<TestKey> a, const TestKey& b);

struct FameFixture {
  explicit FameFixture(Backend::Date date = {2026, 3, 7});
  TestMachine machine;  // the folder, and the files in it
  HeadlessBackend backend;
  Pc pc;
  Game game{pc};

  // The keys, one every `spacing` refreshes, from `after` refreshes from now.
  void schedule(const std::vector<TestKey>& keys, uint64_t after = 100, uint64_t spacing = 3);
  std::string file(const std::string& name = "zorbfame.scr") const {
    return machine.read_file(name);
  }
  void write(const std::string& name, std::string_view bytes) { machine.write_file(name, bytes); }
};

// The fifteen records as the file holds them, from (name, score) rows; rank labels 1-15,
// the given date, reserved bytes zero.
std::string fame_image(const std::vector<std::pair<std::string, std::string>>& rows,
                       const std::vector<std::string>& dates);
// The built-in table's rows.
std::vector<std::pair<std::string, std::string>> default_rows();

// The graphics screen as an 8-bit indexed PNG with the DAC as its palette.
void write_screen_png(const Display& display, const std::filesystem::path& file);
// Where tests leave their screenshots: $FAME_SHOT_DIR, or nowhere.
std::filesystem::path shot_dir();
