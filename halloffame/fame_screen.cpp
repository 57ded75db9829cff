/*
 * Shows the hall of fame in stages: the screen is cleared, the palette fades, then backdrop, title
 * and rows are drawn in one go. After that the routine either ends or waits for a key or the
 * time-out. FameScreen carries the stage between calls, so a caller repeats step with the same
 * record until it reports finished; further calls then return at once.
 */
#include <cmath>
#include <string_view>

#include "assets/palette_fade.h"
#include "assets/text.h"
#include "halloffame/fame_records.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "state/game.h"

namespace {

constexpr int shadow_colour = 19;
constexpr int backdrop_sprites = 12;  // the invader sprites 0-11

struct Column {
  int x;
  int colour;
};
// rank_label, date, name, score_text
constexpr Column columns[4] = {{28, 191}, {46, 29}, {101, 191}, {248, 29}};

// One sprite, picked afresh for each drawing, is repeated in 15 columns of 14: 210 copies.
void draw_backdrop(Game& game) {
  const int sprite = int(std::floor(game.pc.random_unit() * backdrop_sprites));
  const auto image = game.assets.sprite(sprite);
  // Column by column, top to bottom, straight onto the screen: the player sees it fill in.
  for (int x = 1; x <= 300; x += 20)
    for (int y = 1; y <= 186; y += 14) game.pc.put_sprite(x, y, image, PutMode::copy);
}

void draw_rows(Game& game, const FameTable& table) {
  const FontTable& font = game.assets.font;
  for (int row = 1; row <= fame_rows; ++row) {
    const FameRecord& record = table[size_t(row)];
    const std::string_view fields[4] = {field_text(record.rank_label), field_text(record.date),
                                        field_text(record.name), field_text(record.score_text)};
    // Row 1 is at y 35, row 15 at 175. The name entry in hall_of_fame.cpp works out its own place
    // from the row and the name column's x, so the two must change together.
    const int y = 25 + 10 * row;
    // All four shadows go down before any face, so a long field's shadow cannot cover its
    // neighbour's text.
    for (int i = 0; i < 4; ++i)
      draw_text(game.pc, font, columns[i].x - 1, y + 1, fields[i], shadow_colour);
    for (int i = 0; i < 4; ++i)
      draw_text(game.pc, font, columns[i].x, y, fields[i], columns[i].colour);
  }
}

}  // namespace

FameScreen fame_screen(int mode) {
  FameScreen screen;
  screen.waits_for_key = mode == 0;
  return screen;
}

Step step(Game& game, const FameTable& table, FameScreen& screen) {
  for (;;) {
    switch (screen.at) {
      case FameScreen::At::start:
        game.pc.clear_screen();
        // Colours 0-15 keep their values, so the cleared screen stays as it is while the rest
        // dims.
        screen.fade = palette_fade(16, 255, 23, 0);
        screen.at = FameScreen::At::fading;
        break;
      case FameScreen::At::fading:
        // An unfinished fade leaves the stage as it is, so the next call resumes it; the drawing
        // below runs once.
        if (Step s = step(game.pc, game.assets, screen.fade); !s.done()) return s;
        draw_backdrop(game);
        draw_text(game.pc, game.assets.font, 96, 17, "Invader Hall of Fame", shadow_colour);
        draw_text(game.pc, game.assets.font, 96, 16, "Invader Hall of Fame", 7);
        draw_rows(game, table);
        screen.key = 1;
        if (!screen.waits_for_key) {
          screen.at = FameScreen::At::done;
          return Step::finished();
        }
        screen.at = FameScreen::At::waiting;
        break;
      case FameScreen::At::waiting: {
        // Tested before the keyboard on every pass, so once the time is up a key still waiting is
        // left unread.
        if (interval_elapsed(game, timer_slot::fame_time_out, 120.0f)) {
          screen.key = 1;
          screen.at = FameScreen::At::done;
          return Step::finished();
        }
        const KeyPoll poll = poll_key_once(game.pc);
        if (poll.key != 0) {
          screen.key = poll.key;
          screen.at = FameScreen::At::done;
          return Step::finished();
        }
        if (poll.wait_until_s) return Step::until(*poll.wait_until_s);
        break;
      }
      case FameScreen::At::done:
        return Step::finished();
    }
  }
}
