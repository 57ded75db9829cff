#pragma once
// The end of a game: the caption, the hall of fame with its file and name entry, the restart.
#include <array>
#include <cstdint>
#include <string>

#include "assets/palette_fade.h"
#include "seam/step.h"

struct Game;

// 46 bytes, no terminators.
struct FameRecord {
  std::array<uint8_t, 3> rank_label{};
  std::array<uint8_t, 8> date{};
  std::array<uint8_t, 25> name{};
  std::array<uint8_t, 4> reserved{};
  std::array<uint8_t, 6> score_text{};
};
static_assert(sizeof(FameRecord) == 46);

using FameTable = std::array<FameRecord, 16>;  // index 1-15; 0 unused

// The hall of fame's screen as a stepped routine: mode 0 waits for a key or two minutes, and `key`
// is then the key (1 for the time-out); otherwise it ends once the table is drawn (key 1).
struct FameScreen {
  enum class At : uint8_t { start, fading, waiting, done } at = At::start;
  bool waits_for_key = false;
  PaletteFade fade;
  int16_t key = 0;
  bool valid(RecordCheck& check, const Assets& assets) const {
    return check.that(at <= At::done && is_bool_byte(waits_for_key) && fade.valid(check, assets),
                      "the hall of fame's screen");
  }
};
FameScreen fame_screen(int mode);
Step step(Game& game, const FameTable& table, FameScreen& screen);
