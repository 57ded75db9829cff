#pragma once
#include <string>

struct Game;
// One JSON object describing the game's state after a frame of play; program_start counts
// the starts of the program (1 for the first, one more at every restart after a game).
std::string trace_line(const Game& game, unsigned long long refresh, int program_start);
