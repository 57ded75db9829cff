#pragma once
// The name entry of a new high score as a stepped routine: one pass a refresh, the cursor's
// red glow pulsing, typed characters drawn in place, ended by Enter or Esc.
#include <cstdint>
#include <string>
#include <vector>

#include "seam/step.h"

struct Game;

struct NameEntry {
  enum class At : uint8_t { start, next_pass, poll, after_poll_wait, done } at = At::start;
  int32_t x = 0, y = 0;
  int32_t limit = 1;
  int32_t count = 1;
  bool on_screen = false;
  // The glow: up from 0 to 63, then between 9 and 63, a step a pass.
  int32_t red = 0;
  bool rising = true;
  std::vector<int16_t> cells;  // the screen under each position's cell, saved as a sprite
  std::vector<uint8_t> typed;  // index 1 to limit - 1; 0 for a position never typed
};

// An entry at x, y taking at most n - 1 characters.
NameEntry name_entry(int x, int y, int n);
Step step(Game& game, NameEntry& entry);
// What was typed, padded with spaces to n - 1 characters.
std::string entered_name(const NameEntry& entry);
