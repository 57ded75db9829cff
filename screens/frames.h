#pragma once
// The menu's bevelled frames: single-pixel edges, lit on two sides and shaded on the others.
#include <cstdint>

class Pc;

struct Rect {
  int x1, y1, x2, y2;
};

// Top and right edges in one colour, then left and bottom in the other (they win the corners).
void draw_bevel(Pc& pc, const Rect& r, int top_right_colour, int left_bottom_colour);
void fill_rect(Pc& pc, const Rect& r, int colour);
