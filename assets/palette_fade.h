#pragma once
// The palette's working copy written to the DAC: fades and single registers.
#include <cstdint>

#include "assets/assets.h"
#include "seam/record_check.h"
#include "seam/step.h"

class Pc;

// The fade of a range of the palette as a stepped routine: the range and direction
// (0 fades out towards black, any other value back in towards saved_palette), and the
// pass it stands at.
struct PaletteFade {
  int32_t first = 0, last = 0, steps = 0;
  bool fading_out = true;
  enum class At : uint8_t { start, pass, after_delay } at = At::start;
  int32_t pass = 0;
  // Against the assets it fades: a fade back in past its start has a palette to go to.
  bool valid(RecordCheck& check, const Assets& assets) const;
};
PaletteFade palette_fade(int first, int last, int steps, int direction);
Step step(Pc& pc, Assets& assets, PaletteFade& fade);
void write_dac_register(Pc& pc, int index, int red, int green, int blue);
