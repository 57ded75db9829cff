#pragma once
// At the end of the program the last text screen is printed to the terminal the game was
// started from, so the farewell stays above the prompt, as it did on DOS.
#include <cstdio>

class Display;

// Rows down to the last one with text; ANSI colours when ansi_colours, plain text otherwise.
// Light grey and black map to the terminal's own foreground and background.
void print_text_screen(const Display& display, std::FILE* out, bool ansi_colours);
