#pragma once
#include <string>

struct Game;
// One JSON object describing the game's state after a frame of play.
std::string trace_line(const Game& game, unsigned long long refresh);
