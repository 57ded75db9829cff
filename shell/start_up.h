#pragma once
// Start-up, from power-on to the first wave, as a stepped routine: the support-file check, the
// instructions, the graphics screen and its set-up, the image-set menu and the title screen.
#include <cstdint>

#include "screens/image_set_menu.h"
#include "screens/title_screen.h"
#include "seam/step.h"
#include "services/keys.h"
#include "shell/support_check.h"

struct Game;

struct StartUp {
  enum class At : uint8_t {
    support_check,
    warning_key,  // the checker warned: the game's pause for a key
    instructions,
    instructions_key,
    repeat_rate,  // the keyboard's rate, with the delay's calibration between its bytes
    slots_delay,  // the timer slots made, then a delay of 1 ms
    image_set_menu,
    title_screen,
    done,  // the playfield set up for the first wave
  };
  At at = At::support_check;
  SupportFileCheck check;
  KeyWait key;
  RepeatRateSetUp repeat_rate;
  ImageSetMenu menu;
  TitleScreen title;
  // Against the Game's assets and the image-set names it holds.
  bool valid(RecordCheck& found, const Assets& assets, size_t image_set_names) const {
    // The menu shows the Game's names while it stands in it.
    const bool menu_names =
        at != At::image_set_menu || (menu.count >= 1 && size_t(menu.count) == image_set_names);
    return found.that(at <= At::done && check.valid(found) && repeat_rate.valid(found) &&
                          menu.valid(found) && found.that(menu_names, "the image-set menu") &&
                          title.valid(found, assets),
                      "the start-up");
  }
};

Step step(Game& game, StartUp& start);
