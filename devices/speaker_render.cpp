// The audio side of the speaker: the square wave the timer chip would drive, its edges
// spread over two samples (a polynomial band-limited step) so high tones do not alias, then
// shaped like a small cone speaker.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "devices/speaker.h"
#include "devices/speaker_timeline.h"

namespace {

constexpr double amplitude = 0.25;  // of full scale; a high-passed square peaks near twice this
constexpr double high_pass_hz = 120.0;
constexpr double low_pass_hz = 4800.0;

// The timer chip counts a 1,193,180 Hz clock down from a whole divisor.
double divided_hz(uint16_t frequency_hz) {
  const double divisor = std::floor(Speaker::pit_hz / frequency_hz);
  return divisor >= 1 ? Speaker::pit_hz / divisor : Speaker::pit_hz;
}

// Filter levels below this are a hundredth of the output's smallest step.
constexpr double rest_level = 1e-6;

}  // namespace

bool Speaker::at_rest_through(double end_s) {
  const RenderState& r = *render_;
  if (r.level != 0 || r.held != 0 || r.next_share != 0 || r.hp_in != 0 || r.hp_out != 0 ||
      r.lp_z1 != 0 || r.lp_z2 != 0) {
    return false;
  }
  // Nothing audible may start before end_s: rests and inaudible tones are passed over.
  Timeline& timeline = *timeline_;
  uint64_t id = r.cursor;
  for (const Scheduled* s = timeline.first_ending_after(r.time_s, id); s && s->start_s < end_s;
       s = ++id < timeline.end_id ? &timeline.at(id) : nullptr) {
    if (s->entry.is_tone && s->entry.frequency_hz > 0 &&
        divided_hz(s->entry.frequency_hz) < r.rate_hz / 2) {
      return false;
    }
  }
  return true;
}

void Speaker::RenderState::tune_filters(double sample_rate) {
  rate_hz = sample_rate;
  const double dt = 1.0 / sample_rate;
  const double rc = 1.0 / (2 * std::numbers::pi * high_pass_hz);
  hp_a = rc / (rc + dt);
  const double w0 = 2 * std::numbers::pi * std::min(low_pass_hz, 0.45 * sample_rate) / sample_rate;
  const double alpha = std::sin(w0) / (2 * std::numbers::sqrt2 / 2);  // Q = 1/sqrt(2)
  const double a0 = 1 + alpha;
  lp_b0 = (1 - std::cos(w0)) / 2 / a0;
  lp_b1 = (1 - std::cos(w0)) / a0;
  lp_b2 = lp_b0;
  lp_a1 = -2 * std::cos(w0) / a0;
  lp_a2 = (1 - alpha) / a0;
}

void Speaker::RenderState::pick_up_wave(Timeline& timeline, double start_s, double dt) {
  started = true;
  time_s = start_s - dt;
  const Scheduled* s = timeline.first_ending_after(time_s, cursor);
  const bool sounding = s && s->start_s <= time_s && s->entry.is_tone &&
                        s->entry.frequency_hz > 0 &&
                        divided_hz(s->entry.frequency_hz) < rate_hz / 2;
  level = sounding ? (phase < 0.5 ? 1.0 : -1.0) : 0.0;
  next_share = 0;
}

void Speaker::RenderState::follow_wave(Timeline& timeline, double t) {
  // An edge of height h at time tau, d samples before t: each side takes its share.
  auto edge = [&](double tau, double h) {
    const double d = std::clamp((t - tau) * rate_hz, 0.0, 1.0);
    held += h * d * d / 2;
    next_share -= h * (1 - d) * (1 - d) / 2;
    level += h;
  };
  while (time_s < t) {
    const Scheduled* s = timeline.first_ending_after(time_s, cursor);
    double segment_end = t;
    double tone_hz = 0;
    if (s && s->start_s <= time_s) {
      segment_end = std::min(s->end_s, t);
      if (s->entry.is_tone && s->entry.frequency_hz > 0)
        tone_hz = divided_hz(s->entry.frequency_hz);
      if (tone_hz >= rate_hz / 2) tone_hz = 0;  // nothing of it would be heard but aliases
    } else if (s) {
      segment_end = std::min(s->start_s, t);
    }
    if (tone_hz == 0 && level != 0) edge(time_s, -level);
    if (tone_hz != 0 && level == 0) {
      // Out of silence the wave starts on its high half; from one tone to the next the
      // phase runs on, so repeated notes join without a click.
      phase = 0;
      edge(time_s, 1.0);
    }
    if (tone_hz != 0) {
      double remaining = segment_end - time_s;
      for (;;) {
        const double target = phase < 0.5 ? 0.5 : 1.0;
        const double to_edge = (target - phase) / tone_hz;
        if (to_edge > remaining) {
          phase += remaining * tone_hz;
          break;
        }
        remaining -= to_edge;
        phase = target >= 1.0 ? 0.0 : 0.5;
        edge(segment_end - remaining, target >= 1.0 ? 2.0 : -2.0);
      }
    }
    time_s = segment_end;
  }
}

int16_t Speaker::RenderState::filtered_sample() {
  const double x = held;
  held = level + next_share;
  next_share = 0;

  const double hp = hp_a * (hp_out + x - hp_in);
  hp_in = x;
  hp_out = hp;
  const double lp = lp_b0 * hp + lp_z1;
  lp_z1 = lp_b1 * hp - lp_a1 * lp + lp_z2;
  lp_z2 = lp_b2 * hp - lp_a2 * lp;

  // The filters ring down geometrically; once far below one step of the output they are
  // silence, and stopping them there lets a silent speaker cost nothing.
  if (level == 0 && held == 0 && x == 0 && std::abs(hp) < rest_level && std::abs(lp) < rest_level &&
      std::abs(lp_z1) < rest_level && std::abs(lp_z2) < rest_level) {
    hp_in = hp_out = lp_z1 = lp_z2 = 0;
  }
  const double sample = std::clamp(lp * amplitude * 32767.0, -32768.0, 32767.0);
  return static_cast<int16_t>(std::lround(sample));
}

void Speaker::render(double start_s, double sample_rate, std::span<int16_t> out) {
  std::lock_guard lock(mutex_);
  RenderState& r = *render_;
  const double dt = 1.0 / sample_rate;
  if (r.rate_hz != sample_rate) r.tune_filters(sample_rate);

  const double expected_s = r.time_s + dt;
  if (!r.started || std::abs(start_s - expected_s) > 0.5 * dt)
    r.pick_up_wave(*timeline_, start_s, dt);

  if (at_rest_through(start_s + static_cast<double>(out.size()) * dt)) {
    std::fill(out.begin(), out.end(), int16_t{0});
    if (!out.empty()) r.time_s = start_s + static_cast<double>(out.size() - 1) * dt;
    return;
  }
  for (size_t i = 0; i < out.size(); ++i) {
    r.follow_wave(*timeline_, start_s + static_cast<double>(i) * dt);
    out[i] = r.filtered_sample();
  }
}
