// Fades walk a range of the Palette one level a pass towards black, or back towards the
// copy the last fade-out saved, writing the range to the DAC in one burst each pass.
#include "assets/palette_fade.h"

#include "pc/pc.h"
#include "services/delay.h"
#include "services/keys.h"

void fade_palette(Pc& pc, Assets& assets, int first, int last, int steps, int direction) {
  // The range indexes the Palette: anything outside 0-255 is a subscript error, never a
  // read or write beside the table.
  if (steps >= 0 && first <= last && (first < 0 || last >= palette_entries))
    raise_error("Subscript out of range");
  bool fading_out = direction == 0;
  if (fading_out) {
    assets.saved_palette = assets.palette;
  } else if (!assets.saved_palette) {
    return;  // nothing to come back to
  }
  Palette& palette = assets.palette;
  for (int pass = 0; pass <= steps; ++pass) {
    pc.out_port(0x3C8, uint8_t(first));
    for (int i = first; i <= last; ++i) {
      for (int c = 0; c < 3; ++c) {
        int16_t& component = palette.components[size_t(i * 3 + c)];
        if (fading_out) {
          if (component > 0) --component;
        } else if (component < assets.saved_palette->components[size_t(i * 3 + c)]) {
          ++component;
        }
      }
      pc.out_port(0x3C9, uint8_t(palette.red(i) & 0xFF));
      pc.out_port(0x3C9, uint8_t(palette.green(i) & 0xFF));
      pc.out_port(0x3C9, uint8_t(palette.blue(i) & 0xFF));
    }
    delay_ms(pc, 10);
    // Keys pressed during a fade are thrown away.
    flush_keyboard(pc);
  }
}

void write_dac_register(Pc& pc, int index, int red, int green, int blue) {
  pc.out_port(0x3C8, uint8_t(index & 0xFF));
  pc.out_port(0x3C9, uint8_t(red & 0xFF));
  pc.out_port(0x3C9, uint8_t(green & 0xFF));
  pc.out_port(0x3C9, uint8_t(blue & 0xFF));
}
