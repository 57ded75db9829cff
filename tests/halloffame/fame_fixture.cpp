/*
 * Starts a game on the headless machine, feeds it keys at chosen refreshes, and builds the exact
 * file bytes the tests compare with. Text becomes key presses, the + operators join them, and
 * schedule queues them on the backend, where they wait until the running game has let enough
 * refreshes pass. Keys must therefore be queued before the call that waits for them. The PNG
 * writer turns a display's pixels and DAC colours into a picture.
 */
#include "tests/halloffame/fame_fixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "shell/graphics_start.h"

namespace fs = std::filesystem;

// Characters for which us_key_for finds no key are left out without an error, so the result can be
// shorter than the text.
std::vector<TestKey> typed(std::string_view text) {
  std::vector<TestKey> keys;
  for (char c : text) {
    auto key = us_key_for(c);
    if (key) keys.push_back(TestKey{key->first, c, false, key->second});
  }
  return keys;
}

std::vector<TestKey> operator+(std::vector<TestKey> a, const std::vector<TestKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<TestKey> operator+(std::vector<TestKey> a, const TestKey& b) {
  a.push_back(b);
  return a;
}

// The members are built in the order the header declares them: pc takes backend and machine.dir,
// and game takes pc, so that order must stay.
FameFixture::FameFixture(Backend::Date date)
    : backend(12 * 3600.0, date), pc(backend, ModuleName::zorbalon, machine.dir) {
  enter_graphics_screen(game);
  make_timer_slots(game);
  load_shipped_assets(machine.dir, game);
  // A test that loses its keys stops instead of waiting for ever.
  backend.last_refresh = 200000;
}

// Counting starts at the refresh reached now. With the defaults, "Zed" goes down at 100, 103 and
// 106 refreshes from here. A key's press and release share one refresh, and a shifted key has the
// shift's press queued before it and the release after it.
void FameFixture::schedule(const std::vector<TestKey>& keys, uint64_t after, uint64_t spacing) {
  uint64_t refresh = backend.refreshes_passed() + after;
  for (const TestKey& key : keys) {
    if (key.shifted) backend.schedule(refresh, KeyEvent{scan::left_shift, false, true, 0});
    backend.schedule(refresh, KeyEvent{key.scan_code, key.extended, true, key.character});
    backend.schedule(refresh, KeyEvent{key.scan_code, key.extended, false, key.character});
    if (key.shifted) backend.schedule(refresh, KeyEvent{scan::left_shift, false, false, 0});
    refresh += spacing;
  }
}

// A record is 3 + 8 + 25 + 4 + 6 = 46 bytes, so fifteen make 690. Ranks come from the position,
// not from the row, and dates needs at least as many entries as rows.
std::string fame_image(const std::vector<std::pair<std::string, std::string>>& rows,
                       const std::vector<std::string>& dates) {
  auto field = [](std::string text, size_t width) {
    // resize cuts as well as pads: rank 1 becomes "1" and two spaces, while a name over 25
    // characters loses its end.
    text.resize(width, ' ');
    return text;
  };
  std::string bytes;
  for (size_t i = 0; i < rows.size(); ++i) {
    bytes += field(std::to_string(i + 1), 3);
    bytes += field(dates[i], 8);
    bytes += field(rows[i].first, 25);
    bytes += std::string(4, '\0');
    bytes += field(rows[i].second, 6);
  }
  return bytes;
}

std::vector<std::pair<std::string, std::string>> default_rows() {
  return {{"Arlo Pike", "2000"},    {"Bea Corwin", "2000"},  {"Cal Dunmore", "2000"},
          {"Dara Fenwick", "2000"}, {"Eli Grange", "1500"},  {"Fay Holloway", "1500"},
          {"Gus Ingram", "1500"},   {"Hana Jessop", "1450"}, {"Ivo Kettering", "1450"},
          {"Jude Larkin", "1450"},  {"Kit Morrow", "1300"},  {"Lev Norcott", "1300"},
          {"Mae Oakley", "1300"},   {"Ned Pell", "1200"},    {"Opal Quade", "1200"}};
}

void write_screen_png(const Display& display, const fs::path& file) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + file.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so the cleanup for a failed write sits
  // here and ends in an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    throw std::runtime_error("png failed");
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  // Widens the DAC's 0-63 to 0-255, rounding to the nearest: 63 gives 255, 32 gives 130 and 1
  // gives 4.
  auto scale = [](uint8_t c) { return png_byte((c * 255 + 31) / 63); };
  for (int i = 0; i < 256; ++i) {
    const DacColour& c = display.dac()[i];
    colours[i] = png_color{scale(c.red), scale(c.green), scale(c.blue)};
  }
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  for (int y = 0; y < screen_height; ++y)
    png_write_row(png, const_cast<png_bytep>(display.pixels().data() + y * screen_width));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

fs::path shot_dir() {
  // Without the variable the path is empty, which callers test before they write a picture.
  const char* dir = std::getenv("FAME_SHOT_DIR");
  return dir ? fs::path(dir) : fs::path();
}
