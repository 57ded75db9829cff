// Fades walk a range of the Palette one level a pass towards black, or back towards the
// copy the last fade-out saved, writing the range to the DAC in one burst each pass.
#include "assets/palette_fade.h"

#include "pc/pc.h"
#include "services/delay.h"
#include "services/keys.h"

namespace {

void write_pass(Pc& pc, Assets& assets, const PaletteFade& fade) {
  Palette& palette = assets.palette;
  pc.out_port(0x3C8, uint8_t(fade.first));
  for (int i = fade.first; i <= fade.last; ++i) {
    for (int c = 0; c < 3; ++c) {
      int16_t& component = palette.components[size_t(i * 3 + c)];
      if (fade.fading_out) {
        if (component > 0) --component;
      } else if (component < assets.saved_palette->components[size_t(i * 3 + c)]) {
        ++component;
      }
    }
    pc.out_port(0x3C9, uint8_t(palette.red(i) & 0xFF));
    pc.out_port(0x3C9, uint8_t(palette.green(i) & 0xFF));
    pc.out_port(0x3C9, uint8_t(palette.blue(i) & 0xFF));
  }
}

}  // namespace

PaletteFade palette_fade(int first, int last, int steps, int direction) {
  // The range indexes the Palette: anything outside 0-255 is a subscript error, never a
  // read or write beside the table.
  if (steps >= 0 && first <= last && (first < 0 || last >= palette_entries))
    raise_error("Subscript out of range");
  return {.first = int16_t(first),
          .last = int16_t(last),
          .steps = int16_t(steps),
          .fading_out = direction == 0,
          .at = PaletteFade::At::start,
          .pass = 0};
}

Step step(Pc& pc, Assets& assets, PaletteFade& fade) {
  for (;;) {
    switch (fade.at) {
      case PaletteFade::At::start:
        if (fade.fading_out) {
          assets.saved_palette = assets.palette;
        } else if (!assets.saved_palette) {
          return Step::finished();  // nothing to come back to
        }
        fade.pass = 0;
        fade.at = PaletteFade::At::pass;
        break;
      case PaletteFade::At::pass:
        if (fade.pass > fade.steps) return Step::finished();
        write_pass(pc, assets, fade);
        fade.at = PaletteFade::At::after_delay;
        if (const std::optional<double> end_s = delay_end_s(pc, 10)) return Step::until(*end_s);
        break;
      case PaletteFade::At::after_delay:
        // Keys pressed during a fade are thrown away.
        flush_keyboard(pc);
        ++fade.pass;
        fade.at = PaletteFade::At::pass;
        break;
    }
  }
}

bool PaletteFade::valid(RecordCheck& check, const Assets& assets) const {
  // The flag is read only once its byte is known to be a bool's.
  if (!is_bool_byte(fading_out)) return check.that(false, "the palette's fade");
  const bool range = first > last || (first >= 0 && last < palette_entries);
  const bool passes = steps < 0 ? pass == 0 : pass >= 0 && int64_t(pass) <= int64_t(steps) + 1;
  const bool target = fading_out || at == At::start || assets.saved_palette.has_value();
  return check.that(at <= At::after_delay && range && passes && target, "the palette's fade");
}

void write_dac_register(Pc& pc, int index, int red, int green, int blue) {
  pc.out_port(0x3C8, uint8_t(index & 0xFF));
  pc.out_port(0x3C9, uint8_t(red & 0xFF));
  pc.out_port(0x3C9, uint8_t(green & 0xFF));
  pc.out_port(0x3C9, uint8_t(blue & 0xFF));
}
