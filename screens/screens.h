#pragma once
// The screens around play: the image-set menu, the title screen, the get-ready caption.
#include <cstdint>
#include <string>
#include <string_view>

#include "seam/record_check.h"
#include "services/keys.h"

struct Game;

// The get-ready caption as a stepped routine: the caption blinking once a refresh until its time
// is up or a key is pressed.
struct GetReady {
  enum class At : uint8_t { blink, retrace, done };
  At at = At::blink;
  bool visible = true;
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::done && is_bool_byte(visible), "the get-ready caption");
  }
};
Step step(Game& game, GetReady& screen);
