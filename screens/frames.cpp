/*
 * Draws a rectangle's four edges or its filled area through the Pc's one line routine, the line
 * kind choosing between them.
 */
#include "screens/frames.h"

#include "pc/pc.h"

namespace {
// As an int16_t, -1 has all sixteen bits set.
constexpr int16_t solid = -1;
}

void draw_bevel(Pc& pc, const Rect& r, int top_right_colour, int left_bottom_colour) {
  const LineKind line = LineKind::line;
  pc.draw_line(r.x1, r.y1, r.x2, r.y1, top_right_colour, solid, line);
  pc.draw_line(r.x2, r.y1, r.x2, r.y2, top_right_colour, solid, line);
  pc.draw_line(r.x1, r.y1, r.x1, r.y2, left_bottom_colour, solid, line);
  pc.draw_line(r.x1, r.y2, r.x2, r.y2, left_bottom_colour, solid, line);
}

void fill_rect(Pc& pc, const Rect& r, int colour) {
  pc.draw_line(r.x1, r.y1, r.x2, r.y2, colour, solid, LineKind::filled_box);
}
