#pragma once
// The palette's working copy written to the DAC: fades and single registers.
#include <cstdint>

#include "assets/assets.h"

class Pc;

// direction 0 fades out towards black, any other value back in towards saved_palette.
void fade_palette(Pc& pc, Assets& assets, int first, int last, int steps, int direction);
void write_dac_register(Pc& pc, int index, int red, int green, int blue);
