// Each wave's starting height, march step and march interval.
#include <array>

#include "gameplay/gameplay.h"
#include "state/game.h"

namespace {

constexpr float keep_interval = -1.0f;  // the interval left over from the previous wave

struct WaveRow {
  int16_t formation_top;
  int16_t march_step;
  bool step_from_current;  // the step is lowered from its current value instead of set
  float march_interval;
};

// Waves 1 to 26; wave 12 lowers the step by 2, and the rows with keep_interval start at the
// 0.01 s the last invader of the previous wave left behind.
constexpr std::array<WaveRow, 26> wave_rows{{
    {27, 1, false, 0.5f},          {34, 1, false, 0.5f},          {41, 1, false, 0.5f},
    {48, 1, false, 0.5f},          {55, 1, false, 0.5f},          {18, 1, false, 0.5f},
    {18, 2, false, 0.5f},          {18, 3, false, 0.5f},          {18, 4, false, 0.5f},
    {18, 5, false, 0.5f},          {18, 6, false, 0.5f},          {21, -2, true, keep_interval},
    {13, 0, false, 0.5f},          {20, 1, false, 0.5f},          {27, 2, false, 0.5f},
    {34, 3, false, 0.5f},          {41, 4, false, 0.5f},          {20, 1, false, keep_interval},
    {27, 1, false, keep_interval}, {34, 1, false, keep_interval}, {41, 1, false, keep_interval},
    {48, 1, false, keep_interval}, {55, 1, false, keep_interval}, {62, 1, false, keep_interval},
    {20, 7, false, 0.5f},          {20, 1, false, 0.5f},
}};

constexpr int16_t last_wave = 26;

}  // namespace

void apply_wave_table(Game& game) {
  Playfield& f = game.field;
  if (f.wave < 1 || f.wave > last_wave) return;
  const WaveRow& row = wave_rows[size_t(f.wave - 1)];
  f.formation_top = row.formation_top;
  f.march_step = row.step_from_current ? int16_t(f.march_step + row.march_step) : row.march_step;
  if (row.march_interval != keep_interval) f.march_interval = row.march_interval;
  // After the last row the numbering starts again, so the get-ready screen shows wave 1.
  if (f.wave == last_wave) f.wave = 1;
}
