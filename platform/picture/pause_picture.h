#pragma once
// What the window shows while the game is paused: the screen as it stands, dimmed, with a
// caption. Drawn into a copy, so the game's own screen memory never changes.
#include "platform/display.h"

void draw_pause_picture(const Display& live, Display& picture);
