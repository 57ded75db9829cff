#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/palette_fade.h"
#include "assets/text.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "state/game.h"

namespace {

constexpr int cursor_colour = 255;
constexpr int text_colour = 191;
// A cell holds a glyph with its 2-row lowering, or the cursor.
constexpr int cell_width = 7;
constexpr int cell_height = 9;
constexpr int cell_words = 2 + (cell_width * cell_height + 1) / 2;

bool cell_fits(int x, int y) {
  return x >= 0 && y >= 0 && x + cell_width <= screen_width && y + cell_height <= screen_height;
}

bool is_character(int16_t key) { return (key >= 1 && key <= 7) || (key >= 9 && key <= 126); }

// The red glow of the cursor: up from 0 to 63, then between 9 and 63, a step a pass.
struct Pulse {
  int red = 0;
  bool rising = true;
  void step() {
    if (rising) {
      if (++red > 62) rising = false;
    } else if (--red < 10) {
      rising = true;
    }
  }
};

class NameEntry {
 public:
  NameEntry(Game& game, int x, int y, int n) : game_(game), x_(x), y_(y), limit_(std::max(n, 1)) {
    // A position needs its cell on the screen; the narrowest advance is 2 pixels.
    const int reachable = std::max(0, (screen_width - x) / 2 + 2);
    const int positions = std::min(limit_, reachable);
    cells_.assign(size_t(positions) * cell_words, 0);
    typed_.assign(size_t(limit_), 0);
  }

  void start() {
    write_dac_register(game_.pc, cursor_colour, 0, 0, 0);
    on_screen_ = cell_fits(x_, y_);
    if (on_screen_) {
      save_cell();
      draw_cursor();
    }
    flush_keyboard(game_.pc);
  }

  // One pass a refresh, so the glow is calm whatever the machine's speed.
  bool pass() {
    game_.pc.wait_for_retrace();
    const int16_t key = poll_key(game_.pc);
    pulse_.step();
    game_.pc.set_palette_entry(cursor_colour, pulse_.red);
    if (key == key_code::enter || key == key_code::esc) return false;
    if (is_character(key))
      add(uint8_t(key));
    else if (key == key_code::backspace || key == key_code::left)
      take_back();
    return true;
  }

  std::string text() const {
    std::string result;
    for (int i = 1; i < limit_; ++i) result += typed_[size_t(i)] ? char(typed_[size_t(i)]) : ' ';
    return result;
  }

 private:
  std::span<int16_t> cell(int position) {
    return std::span<int16_t>(cells_).subspan(size_t(position - 1) * cell_words, cell_words);
  }
  void save_cell() {
    game_.pc.get_sprite(x_, y_, x_ + cell_width - 1, y_ + cell_height - 1, cell(count_));
  }
  void restore_cell() { game_.pc.put_sprite(x_, y_, cell(count_), PutMode::copy); }
  void draw_cursor() { draw_text(game_.pc, game_.assets.font, x_, y_, "_", cursor_colour); }

  void add(uint8_t character) {
    if (!on_screen_ || count_ >= limit_) return;
    const int next_x = x_ + text_advance(character);
    // Refused where the next position's cell would leave the screen.
    if (!cell_fits(next_x, y_) || size_t(count_) * cell_words >= cells_.size()) return;
    restore_cell();
    const char glyph = char(character);
    draw_text(game_.pc, game_.assets.font, x_, y_, std::string_view(&glyph, 1), text_colour);
    typed_[size_t(count_)] = character;
    x_ = next_x;
    ++count_;
    save_cell();
    draw_cursor();
  }

  void take_back() {
    if (count_ <= 1) return;
    restore_cell();
    --count_;
    x_ -= text_advance(typed_[size_t(count_)]);
    restore_cell();
    draw_cursor();
    typed_[size_t(count_)] = ' ';
  }

  Game& game_;
  int x_, y_;
  int limit_;
  int count_ = 1;
  bool on_screen_ = false;
  Pulse pulse_;
  std::vector<int16_t> cells_;
  std::vector<uint8_t> typed_;  // index 1 to limit - 1; 0 for a position never typed
};

// Tells the machine that typed text is read, for as long as the entry lasts.
class TypingWanted {
 public:
  explicit TypingWanted(Pc& pc) : pc_(pc) { pc_.set_typing_wanted(true); }
  ~TypingWanted() { pc_.set_typing_wanted(false); }
  TypingWanted(const TypingWanted&) = delete;
  TypingWanted& operator=(const TypingWanted&) = delete;

 private:
  Pc& pc_;
};

}  // namespace

std::string enter_name(Game& game, int x, int y, int n) {
  const TypingWanted typing(game.pc);
  NameEntry entry(game, x, y, n);
  entry.start();
  if (game.on_name_entry) game.on_name_entry(game);
  while (entry.pass()) {
  }
  return entry.text();
}
