#pragma once
// The name entry of a new high score as a stepped routine: one pass a refresh, the cursor's
// red glow pulsing, typed characters drawn in place, ended by Enter or Esc.
#include <array>
#include <cstdint>
#include <string>

#include "seam/record_check.h"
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
  // The screen under each position's cell, saved as a sprite: room for the most positions
  // a line can hold (the narrowest advance is 2 pixels), of which `positions` are used.
  static constexpr int max_positions = 320 / 2 + 2;
  static constexpr int cell_words = 2 + (7 * 9 + 1) / 2;
  int32_t positions = 0;
  std::array<int16_t, size_t(max_positions) * cell_words> cells{};
  // What was typed at positions 1 to count - 1 (0 for a position never typed); positions
  // past max_positions are never reached, so they read as never typed.
  std::array<uint8_t, max_positions + 1> typed{};
  bool valid(RecordCheck& check) const;
};

// An entry at x, y taking at most n - 1 characters.
NameEntry name_entry(int x, int y, int n);
Step step(Game& game, NameEntry& entry);
// What was typed, padded with spaces to n - 1 characters.
std::string entered_name(const NameEntry& entry);
