// The image-set menu: every "*.img" of the folder in a framed, scrolling list.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/text.h"
#include "pc/pc.h"
#include "screens/directory_scan.h"
#include "screens/frames.h"
#include "screens/image_set_menu.h"
#include "screens/screens.h"
#include "services/keys.h"
#include "state/game.h"

namespace {

constexpr int max_rows = 9;
// As many as a saved Game may list.
constexpr int max_names = 4096;
constexpr int row_height = 8;
constexpr int name_x = 88;

constexpr int fill_colour = 180;
constexpr int light_colour = 184;
constexpr int shade_colour = 177;
constexpr int name_colour = 177;
constexpr int highlight_colour = 199;
constexpr int title_colour = 199;

// Every rectangle of the menu for R visible rows.
struct MenuGeometry {
  // The heights grow by 8 pixels a row. With 9 rows the list's inside runs from y 65 to 138, and
  // the ninth name starts at 130.
  explicit MenuGeometry(int rows)
      : outer{80, 50, 221, 8 * rows + 70},
        list_frame{83, 64, 206, 8 * rows + 67},
        list_inside{84, 65, 205, 8 * rows + 66},
        bar_frame{208, 64, 218, 8 * rows + 67},
        bar_inside{209, 65, 217, 8 * rows + 66} {}
  Rect outer, list_frame, list_inside, bar_frame, bar_inside;
  static constexpr Rect thumb{209, 65, 217, 71};
};

int row_y(int row) { return 66 + row_height * (row - 1); }

// Counts from 1, so `index` must lie between 1 and the number of names; a sel of 0 must not reach
// it.
const std::string& name(const Game& game, int index) {
  return game.image_set_names[size_t(index - 1)];
}

void draw_window(Game& game, const ImageSetMenu& menu) {
  for (int row = 1; row <= menu.rows; ++row)
    draw_rom_text(game.pc, name(game, menu.top + row - 1), name_x, row_y(row), name_colour);
}

void draw_menu(Game& game, ImageSetMenu& menu, const MenuGeometry& g) {
  Pc& pc = game.pc;
  fill_rect(pc, g.outer, fill_colour);
  draw_bevel(pc, g.outer, light_colour, shade_colour);
  draw_bevel(pc, g.list_frame, shade_colour, light_colour);
  draw_bevel(pc, g.bar_frame, shade_colour, light_colour);
  draw_bevel(pc, MenuGeometry::thumb, light_colour, shade_colour);
  const Rect& t = MenuGeometry::thumb;
  // Picks the thumb up from the screen, so it has to follow the drawing of its bevel; highlight()
  // then stamps this copy wherever the selection puts it.
  pc.get_sprite(t.x1, t.y1, t.x2, t.y2, menu.thumb);
  draw_rom_text(pc, "Select image set", 88, 54, title_colour);
  draw_window(game, menu);
}

// The thumb's top follows the selection in steps of (8R + 1) / count pixels.
int thumb_y(const ImageSetMenu& menu, int sel) {
  // With 20 names in 9 rows the step is 73 / 20 = 3.65, so the fifth name gives 14.6 + 65 = 79.6,
  // drawn at 80.
  float y = float(sel - 1) * menu.thumb_step;
  y = y + 65.0f;
  return int(std::nearbyint(y));  // to nearest, halves to even
}

void highlight(Game& game, ImageSetMenu& menu, const MenuGeometry& g) {
  Pc& pc = game.pc;
  // The one place where sel follows the window: top 4 and cursor 3 select name 6. valid() holds a
  // saved menu to the same sum.
  menu.sel = menu.top + menu.cursor - 1;
  // The whole bar is wiped because the thumb's last position is not kept.
  fill_rect(pc, g.bar_inside, fill_colour);
  pc.put_sprite(209, thumb_y(menu, menu.sel), menu.thumb, PutMode::copy);
  menu.highlight_row = menu.cursor;
  draw_rom_text(pc, name(game, menu.sel), name_x, row_y(menu.highlight_row), highlight_colour);
}

// What a key does to the menu; false once the menu is left (sel 0 for Esc).
bool act_on_key(Game& game, ImageSetMenu& menu, const MenuGeometry& g, int16_t key) {
  bool chosen = false;
  bool redraw = false;
  if (key == key_code::up || key == '8') {
    // The cursor moves first; the window scrolls only when the cursor is already at its edge. At
    // the very first or last name the key changes nothing.
    if (menu.cursor > 1) {
      --menu.cursor;
    } else if (menu.top > 1) {
      --menu.top;
      redraw = true;
    }
  } else if (key == key_code::down || key == '2') {
    if (menu.cursor < menu.rows) {
      // With 20 names in 9 rows top stops at 12, which shows names 12 to 20.
      ++menu.cursor;
    } else if (menu.top < menu.count - menu.rows + 1) {
      ++menu.top;
      redraw = true;
    }
  } else if (key == key_code::enter || key == key_code::space) {
    chosen = true;
  } else if (key == key_code::esc) {
    menu.sel = 0;
    return false;  // the highlight stays as it is; the caller clears the screen
  }

  // sel and highlight_row still hold what highlight() last drew, while top and cursor may have
  // moved, so this puts the old row back in its plain colour. It must come before the window is
  // redrawn.
  draw_rom_text(game.pc, name(game, menu.sel), name_x, row_y(menu.highlight_row), name_colour);
  if (redraw) {
    fill_rect(game.pc, g.list_inside, fill_colour);
    draw_window(game, menu);
  }
  return !chosen;
}

float thumb_step_of(const ImageSetMenu& menu) {
  // The count must not be zero. scan_directory raises an error when it finds no file, and valid()
  // tests the count before it calls this.
  return float(8 * menu.rows + 1) / float(menu.count);
}

}  // namespace

ImageSetMenu image_set_menu(Game& game, std::string_view pattern) {
  Pc& pc = game.pc;
  ImageSetMenu menu;
  game.image_set_names = scan_directory(pc, pattern);
  sort_names(game.image_set_names);
  menu.count = int32_t(game.image_set_names.size());
  menu.rows = std::min(menu.count, max_rows);
  // Needs count and rows, so it comes after both.
  menu.thumb_step = thumb_step_of(menu);
  draw_menu(game, menu, MenuGeometry(menu.rows));
  return menu;
}

bool ImageSetMenu::valid(RecordCheck& check) const {
  // A menu never made is all defaults; a made one lists at least the set it must offer.
  const bool made = count >= 1 && count <= max_names && rows == std::min(count, max_rows) &&
                    __builtin_bit_cast(uint32_t, thumb_step) ==
                        __builtin_bit_cast(uint32_t, thumb_step_of(*this));
  const bool never_made = count == 0 && rows == 0 && thumb_step == 0;
  // At least 1, so that the default cursor and highlight_row of a menu never made are in range.
  const int rows_shown = std::max(rows, 1);
  const bool window = top >= 1 && top <= std::max(count - rows + 1, 1) && cursor >= 1 &&
                      cursor <= rows_shown && highlight_row >= 1 && highlight_row <= rows_shown;
  return check.that(at <= At::left && (made || never_made) && window &&
                        (sel == 0 || sel == top + cursor - 1),
                    "the image-set menu");
}

Step step(Game& game, ImageSetMenu& menu) {
  // Rebuilt from rows at each call, so the menu's record need not hold the rectangles.
  const MenuGeometry g(menu.rows);
  for (;;) {
    switch (menu.at) {
      case ImageSetMenu::At::highlight:
        highlight(game, menu, g);
        menu.key = KeyWait{};
        menu.at = ImageSetMenu::At::key_wait;
        break;
      case ImageSetMenu::At::key_wait: {
        // While the wait is unfinished `at` stays at key_wait, so the next call resumes the same
        // wait without drawing the highlight again.
        if (const Step s = step(game.pc, menu.key); !s.done()) return s;
        game.last_key = menu.key.key;
        const bool stays = act_on_key(game, menu, g, menu.key.key);
        menu.at = stays ? ImageSetMenu::At::highlight : ImageSetMenu::At::left;
        break;
      }
      case ImageSetMenu::At::left:
        return Step::finished();
    }
  }
}

std::string take_chosen_image_set(Game& game, const ImageSetMenu& menu) {
  // Copied out before the list is cleared. Call it once: afterwards a sel other than 0 points into
  // an empty list.
  std::string chosen = menu.sel == 0 ? "zorbalon.img" : name(game, menu.sel);
  game.image_set_names.clear();
  game.image_set_names.shrink_to_fit();
  return chosen;
}
