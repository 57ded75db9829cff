#pragma once
// What the window shows while the game is paused: the screen as it stands, dimmed, with a
// caption that says how to go on, in the same words on every screen. Drawn into a copy, so
// the game's own screen memory never changes.
#include <string_view>

#include "devices/display.h"

enum class PauseCause : uint8_t {
  focus,  // another window has the focus
  key,    // the player pressed Pause (or P in play)
};

// How to go on from a pause, as the caption says it.
std::string_view pause_how_to_go_on(PauseCause cause);

void draw_pause_picture(const Display& live, Display& picture, PauseCause cause);
