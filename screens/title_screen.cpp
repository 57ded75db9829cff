// The title screen: the invader march, the credits fading in, the attract loop.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "assets/palette_fade.h"
#include "assets/text.h"
#include "gameplay/gameplay.h"
#include "gameplay/play_steps.h"
#include "pc/pc.h"
#include "screens/screens.h"
#include "screens/title_screen.h"
#include "screens/title_texts.h"
#include "services/keys.h"
#include "state/game.h"
#include "state/playfield.h"

namespace {

constexpr int march_y = 90;
constexpr int march_start_x = 300;
constexpr int march_end_x = 95;
constexpr int title_offset = 20;  // the name trails the invader by one sprite width
constexpr int title_colour = 155;
constexpr int fade_steps = 60;
constexpr float ship_interval_s = 5.0f;

// One of the invader pairs 0/1 to 8/9; the last pair is by far the likeliest.
int choose_invader_pair(Pc& pc) {
  for (int k = 0; k <= 6; k += 2) {
    const float r = pc.random_unit();
    if (int(std::floor(r * 11.0f)) == 5) return k;
  }
  return 8;
}

void put(Game& game, int sprite, int x, int y) {
  game.pc.put_sprite(x, y, game.assets.sprite(sprite), PutMode::copy);
}

void draw_line_of(Game& game, const TitleLine& line) {
  draw_text(game.pc, game.assets.font, line.x, line.y, line.text, line.colour);
}

// The invader walks in from the right, the name sliding in behind it; a key cuts it short.
// One position a refresh: the previous one erased, a key polled, the next one drawn.
void erase_march_position(Game& game, TitleScreen& title) {
  title.step = int16_t((title.step + 1) % 6);
  if (title.step == 2) title.frame ^= 1;
  put(game, sprite_role::blank, title.previous_x, march_y);
  draw_text(game.pc, game.assets.font, title.previous_x + title_offset, march_y, title_name, 0);
}

void draw_march_position(Game& game, TitleScreen& title) {
  put(game, title.k + title.frame, title.x, march_y);
  draw_text(game.pc, game.assets.font, title.x + title_offset, march_y, title_name, title_colour);
  title.previous_x = title.x;
}

// The invader at rest with the version beside its name; the fades are earned by a march that
// ran to its end, a key shows everything at once.
void draw_march_end(Game& game, TitleScreen& title) {
  put(game, title.k + title.frame, march_end_x, march_y);
  const std::string caption = std::string(title_name) + std::string(title_version);
  draw_text(game.pc, game.assets.font, march_end_x + title_offset, march_y, caption, title_colour);
  title.fades = game.last_key == 0;
}

// The fades in their order: the range, the direction and what comes after.
struct FadeStage {
  int first, last, direction;
  TitleScreen::At next;
};
FadeStage fade_stage(TitleScreen::At at) {
  switch (at) {
    case TitleScreen::At::credits_fade_out:
      return {140, 187, 0, TitleScreen::At::credits_fade_in};
    case TitleScreen::At::credits_fade_in:
      return {140, 187, 1, TitleScreen::At::instructions_fade_out};
    case TitleScreen::At::instructions_fade_out:
      return {154, 154, 0, TitleScreen::At::instructions_fade_in};
    default:
      return {154, 154, 1, TitleScreen::At::ship_retrace};
  }
}

// What is drawn once a fade is over (or, without fades, where it would have been).
void after_fade(Game& game, TitleScreen::At at) {
  if (at == TitleScreen::At::credits_fade_out)
    for (const TitleLine& line : title_credits) draw_line_of(game, line);
  if (at == TitleScreen::At::instructions_fade_out)
    for (const TitleLine& line : title_instructions) draw_line_of(game, line);
}

double next_refresh_s(Pc& pc) { return pc.refresh_time_s(pc.refresh_index(pc.now_s()) + 1); }

Step step_march(Game& game, TitleScreen& title) {
  Pc& pc = game.pc;
  for (;;) {
    switch (title.at) {
      case TitleScreen::At::march_poll: {
        if (title.x < march_end_x) {
          title.at = TitleScreen::At::march_end;
          return Step::finished();
        }
        erase_march_position(game, title);
        const KeyPoll poll = poll_key_once(pc);
        game.last_key = poll.key;  // none when the poll waits
        title.at = TitleScreen::At::march_key;
        if (poll.wait_until_s) return Step::until(*poll.wait_until_s);
        break;
      }
      case TitleScreen::At::march_key:
        if (game.last_key != 0) {
          title.at = TitleScreen::At::march_end;
          return Step::finished();
        }
        draw_march_position(game, title);
        title.at = TitleScreen::At::march_retrace;
        return Step::until(next_refresh_s(pc));
      case TitleScreen::At::march_retrace:
        --title.x;
        title.at = TitleScreen::At::march_poll;
        break;
      default:
        return Step::finished();
    }
  }
}

// The ship's pass on the title, whose record keeps no place for a wait: its tune goes into
// the background queue, which the title alone never fills. A wait there (a full queue, or
// music in the foreground) is refused plainly rather than skipped.
void pass_ship_without_waiting(Game& game) {
  ShipUpdate ship;
  if (!step(game, ship).done())
    throw std::logic_error("the title's ship pass waited for the speaker's queue");
}

// The mystery ship crosses the top every few seconds until a key; that key is not kept.
Step step_ship(Game& game, TitleScreen& title) {
  Pc& pc = game.pc;
  for (;;) {
    switch (title.at) {
      case TitleScreen::At::ship_retrace:
        title.at = TitleScreen::At::ship_move;
        return Step::until(next_refresh_s(pc));
      case TitleScreen::At::ship_move: {
        if (interval_elapsed(game, timer_slot::ship_pass, ship_interval_s) == 1)
          game.field.ship_active = 1;
        pass_ship_without_waiting(game);
        const KeyPoll poll = poll_key_once(pc);
        if (poll.key != 0) {
          pc.clear_screen();
          title.at = TitleScreen::At::left;
          return Step::finished();
        }
        title.at = TitleScreen::At::ship_retrace;
        if (poll.wait_until_s) return Step::until(*poll.wait_until_s);
        break;
      }
      default:
        return Step::finished();
    }
  }
}

}  // namespace

bool TitleScreen::valid(RecordCheck& check, const Assets& assets) const {
  // The march from its start to one step past its end, a sprite pair of the invader rows.
  const bool march = k >= 0 && k <= 8 && k % 2 == 0 && (frame == 0 || frame == 1) && step >= 0 &&
                     step < 6 && x >= march_end_x - 1 && x <= march_start_x && previous_x >= 0 &&
                     previous_x <= march_start_x;
  return check.that(at <= At::left && march && is_bool_byte(fades) && fade.valid(check, assets),
                    "the title screen");
}

TitleScreen title_screen_start(Game& game) {
  TitleScreen title;
  title.k = int16_t(choose_invader_pair(game.pc));
  title.x = march_start_x;
  return title;
}

Step step(Game& game, TitleScreen& title) {
  for (;;) {
    switch (title.at) {
      case TitleScreen::At::march_poll:
      case TitleScreen::At::march_key:
      case TitleScreen::At::march_retrace:
        if (const Step s = step_march(game, title); !s.done()) return s;
        break;
      case TitleScreen::At::march_end:
        draw_march_end(game, title);
        title.at = TitleScreen::At::credits_fade_out;
        if (title.fades) title.fade = palette_fade(140, 187, fade_steps, 0);
        break;
      case TitleScreen::At::credits_fade_out:
      case TitleScreen::At::credits_fade_in:
      case TitleScreen::At::instructions_fade_out:
      case TitleScreen::At::instructions_fade_in: {
        if (title.fades) {
          if (const Step s = step(game.pc, game.assets, title.fade); !s.done()) return s;
        }
        after_fade(game, title.at);
        title.at = fade_stage(title.at).next;
        if (title.fades && title.at != TitleScreen::At::ship_retrace) {
          const FadeStage stage = fade_stage(title.at);
          title.fade = palette_fade(stage.first, stage.last, fade_steps, stage.direction);
        }
        break;
      }
      case TitleScreen::At::ship_retrace:
      case TitleScreen::At::ship_move:
        return step_ship(game, title);
      case TitleScreen::At::left:
        return Step::finished();
    }
  }
}
