#pragma once
// The two text renderers: the game's proportional 5 x 7 font and the 8 x 8 ROM font.
#include <cstdint>
#include <string_view>

#include "assets/assets.h"

class Pc;

// The one advance table, shared by draw_text and name entry.
int text_advance(uint8_t character);
int text_width(std::string_view text);
void draw_text(Pc& pc, const FontTable& font, int x, int y, std::string_view text, int colour);
void draw_rom_text(Pc& pc, std::string_view text, int x, int y, int colour);
