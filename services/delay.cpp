#include "services/delay.h"

#include <cmath>
#include <cstdint>

#include "pc/pc.h"

namespace {

// The count a loop iteration stands for once calibrated: one microsecond's work, nominally.
constexpr int32_t nominal_loops_per_tick = 54925;

// Machine time at which the BIOS tick count (unwrapped, since midnight) reaches `tick`.
double time_of_tick(Pc& pc, double tick) {
  return tick / Pc::tick_hz - pc.backend().start_time_of_day_s();
}

}  // namespace

std::optional<double> delay_end_s(Pc& pc, float ms) {
  if (pc.loops_per_tick == 0) {
    // Calibration waits out the rest of this tick and then one whole tick, as the counting
    // loop did; it sleeps instead of counting.
    const double tick_now =
        std::floor((pc.backend().start_time_of_day_s() + pc.now_s()) * Pc::tick_hz);
    pc.loops_per_tick = nominal_loops_per_tick;
    pc.tick_mark = 1255.0f;
    return time_of_tick(pc, tick_now + 2);
  }
  if (ms == 0.0f) return std::nullopt;
  // The product is rounded to a 32-bit integer; one that does not fit is an overflow, as
  // the conversion reported it, never a wrapped (or undefined) count.
  const double product = std::nearbyint(double(pc.loops_per_tick) * double(ms));
  if (!(product >= -2147483648.0 && product <= 2147483647.0)) raise_error("Overflow");
  const int32_t n = int32_t(product) / 55;
  if (n < 1) return std::nullopt;
  return pc.now_s() + double(n) / pc.loops_per_tick / Pc::tick_hz;
}
