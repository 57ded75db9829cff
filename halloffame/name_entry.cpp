#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/palette_fade.h"
#include "assets/text.h"
#include "halloffame/halloffame.h"
#include "halloffame/name_entry.h"
#include "services/keys.h"
#include "state/game.h"

namespace {

constexpr int cursor_colour = 255;
constexpr int text_colour = 191;
// A cell holds a glyph with its 2-row lowering, or the cursor.
constexpr int cell_width = 7;
constexpr int cell_height = 9;
constexpr int cell_words = NameEntry::cell_words;
static_assert(cell_words == 2 + (cell_width * cell_height + 1) / 2);

bool cell_fits(int x, int y) {
  return x >= 0 && y >= 0 && x + cell_width <= screen_width && y + cell_height <= screen_height;
}

// Far more characters than a line holds: what is typed is padded out to the limit.
constexpr int32_t longest_limit = 1024;

bool is_character(int16_t key) { return (key >= 1 && key <= 7) || (key >= 9 && key <= 126); }

std::span<int16_t> cell(NameEntry& e, int position) {
  return std::span<int16_t>(e.cells).subspan(size_t(position - 1) * cell_words, cell_words);
}

void save_cell(Game& game, NameEntry& e) {
  game.pc.get_sprite(e.x, e.y, e.x + cell_width - 1, e.y + cell_height - 1, cell(e, e.count));
}

void restore_cell(Game& game, NameEntry& e) {
  game.pc.put_sprite(e.x, e.y, cell(e, e.count), PutMode::copy);
}

void draw_cursor(Game& game, const NameEntry& e) {
  draw_text(game.pc, game.assets.font, e.x, e.y, "_", cursor_colour);
}

void begin(Game& game, NameEntry& e) {
  game.pc.set_typing_wanted(true);  // for as long as the entry lasts
  write_dac_register(game.pc, cursor_colour, 0, 0, 0);
  e.on_screen = cell_fits(e.x, e.y);
  if (e.on_screen) {
    save_cell(game, e);
    draw_cursor(game, e);
  }
  flush_keyboard(game.pc);
  if (game.on_name_entry) game.on_name_entry(game);
}

void pulse(NameEntry& e) {
  if (e.rising) {
    if (++e.red > 62) e.rising = false;
  } else if (--e.red < 10) {
    e.rising = true;
  }
}

void add(Game& game, NameEntry& e, uint8_t character) {
  if (!e.on_screen || e.count >= e.limit) return;
  const int next_x = e.x + text_advance(character);
  // Refused where the next position's cell would leave the screen.
  if (!cell_fits(next_x, e.y) || e.count >= e.positions) return;
  restore_cell(game, e);
  const char glyph = char(character);
  draw_text(game.pc, game.assets.font, e.x, e.y, std::string_view(&glyph, 1), text_colour);
  e.typed[size_t(e.count)] = character;
  e.x = next_x;
  ++e.count;
  save_cell(game, e);
  draw_cursor(game, e);
}

void take_back(Game& game, NameEntry& e) {
  if (e.count <= 1) return;
  restore_cell(game, e);
  --e.count;
  e.x -= text_advance(e.typed[size_t(e.count)]);
  restore_cell(game, e);
  draw_cursor(game, e);
  e.typed[size_t(e.count)] = ' ';
}

// The rest of a pass once its key poll is done; false when the entry ends.
bool finish_pass(Game& game, NameEntry& e, int16_t key) {
  pulse(e);
  game.pc.set_palette_entry(cursor_colour, e.red);
  if (key == key_code::enter || key == key_code::esc) return false;
  if (is_character(key))
    add(game, e, uint8_t(key));
  else if (key == key_code::backspace || key == key_code::left)
    take_back(game, e);
  return true;
}

}  // namespace

NameEntry name_entry(int x, int y, int n) {
  NameEntry e;
  e.x = x;
  e.y = y;
  e.limit = std::max(n, 1);
  // A position needs its cell on the screen; the narrowest advance is 2 pixels.
  const int reachable = std::max(0, (screen_width - x) / 2 + 2);
  e.positions = std::min({e.limit, reachable, NameEntry::max_positions});
  return e;
}

Step step(Game& game, NameEntry& e) {
  int16_t key = 0;
  for (;;) {
    switch (e.at) {
      case NameEntry::At::start:
        begin(game, e);
        e.at = NameEntry::At::next_pass;
        break;
      case NameEntry::At::next_pass:
        // One pass a refresh, so the glow is calm whatever the machine's speed.
        e.at = NameEntry::At::poll;
        return Step::until(game.pc.next_retrace_s());
      case NameEntry::At::poll: {
        const KeyPoll poll = poll_key_once(game.pc);
        if (poll.wait_until_s) {
          e.at = NameEntry::At::after_poll_wait;
          return Step::until(*poll.wait_until_s);
        }
        key = poll.key;
        e.at = NameEntry::At::after_poll_wait;
        [[fallthrough]];
      }
      case NameEntry::At::after_poll_wait:
        if (!finish_pass(game, e, key)) {
          game.pc.set_typing_wanted(false);
          e.at = NameEntry::At::done;
          return Step::finished();
        }
        key = 0;
        e.at = NameEntry::At::next_pass;
        break;
      case NameEntry::At::done:
        return Step::finished();
    }
  }
}

bool NameEntry::valid(RecordCheck& check) const {
  // The cell under position `count` is kept in `cells`, which holds max_positions of them.
  const bool positions_fit = limit >= 1 && limit <= longest_limit && positions >= 0 &&
                             positions <= std::min(limit, int32_t(max_positions));
  const bool count_fits = count >= 1 && count <= std::max(positions, int32_t(1));
  const bool glow = red >= 0 && red <= 63;
  const bool plain = is_bool_byte(on_screen) && is_bool_byte(rising);
  return check.that(at <= At::done && positions_fit && count_fits && glow && plain &&
                        (!on_screen || cell_fits(x, y)),
                    "the name entry");
}

std::string entered_name(const NameEntry& e) {
  std::string result;
  for (int i = 1; i < e.limit; ++i) {
    const uint8_t typed = size_t(i) < e.typed.size() ? e.typed[size_t(i)] : 0;
    result += typed ? char(typed) : ' ';
  }
  return result;
}
