#pragma once
// The speaker's private parts, shared by its game side (speaker.cpp) and its audio side
// (speaker_render.cpp).
#include <array>
#include <cstdint>
#include <limits>

#include "devices/speaker.h"

// Entries by a running id, in time order and never overlapping. Finished entries stay a
// while (a fixed ring, oldest overwritten) so an audio side that lags behind the game
// still finds what was playing at the times it renders.
struct Speaker::Timeline {
  static constexpr uint64_t size = 4096;  // a power of two; many seconds of the busiest play
  std::array<Scheduled, size> ring{};
  uint64_t first_id = 0;       // the oldest entry kept
  uint64_t first_pending = 0;  // the oldest entry not finished as the game last saw it
  uint64_t end_id = 0;         // one past the newest
  double last_tone_end_s = -std::numeric_limits<double>::infinity();

  Scheduled& at(uint64_t id) { return ring[id & (size - 1)]; }
  bool empty() const { return end_id == first_id; }

  void append(const Scheduled& s) {
    if (end_id - first_id == size) ++first_id;
    if (first_pending < first_id) first_pending = first_id;
    at(end_id++) = s;
    if (s.entry.is_tone && s.entry.frequency_hz > 0) last_tone_end_s = s.end_s;
  }

  // After entries were cut or forgotten.
  void find_last_tone_end() {
    last_tone_end_s = -std::numeric_limits<double>::infinity();
    for (uint64_t id = end_id; id > first_id; --id) {
      const Scheduled& s = at(id - 1);
      if (s.entry.is_tone && s.entry.frequency_hz > 0) {
        last_tone_end_s = s.end_s;
        return;
      }
    }
  }

  // The first entry that ends after t (playing at t, or the next to start), or nullptr.
  // cursor is the caller's place from an earlier search; it is checked, not trusted.
  Scheduled* first_ending_after(double t, uint64_t& cursor) {
    if (cursor < first_id) cursor = first_id;
    if (cursor > end_id) cursor = end_id;
    while (cursor > first_id && at(cursor - 1).end_s > t) --cursor;
    while (cursor < end_id && at(cursor).end_s <= t) ++cursor;
    return cursor < end_id ? &at(cursor) : nullptr;
  }
};

// The audio side: the ideal wave's state at the last rendered moment, the one-sample hold
// that lets each edge be spread over two samples, and the speaker's filters.
struct Speaker::RenderState {
  bool started = false;
  double rate_hz = 0;
  double time_s = 0;  // machine time of the last sample worked out
  uint64_t cursor = 0;
  double level = 0;       // the ideal wave at time_s: +1, -1, or 0 when silent
  double phase = 0;       // cycles of the tone, 0 to 1; the high half first
  double held = 0;        // the previous sample, still taking its share of the next edges
  double next_share = 0;  // the current sample's share of the edges found so far
  // One-pole high-pass (the cone does not move air below ~120 Hz).
  double hp_a = 0, hp_in = 0, hp_out = 0;
  // Second-order low-pass (~4.8 kHz, the cone's roll-off).
  double lp_b0 = 0, lp_b1 = 0, lp_b2 = 0, lp_a1 = 0, lp_a2 = 0;
  double lp_z1 = 0, lp_z2 = 0;

  // The filters' coefficients for this output rate.
  void tune_filters(double sample_rate);
  // Picks the wave up where it stands at start_s, without an edge (the first call, or the
  // clock jumped).
  void pick_up_wave(Timeline& timeline, double start_s, double dt);
  // Works the wave out through the timeline up to time t, each edge shared between the two
  // samples it falls between.
  void follow_wave(Timeline& timeline, double t);
  // The next output sample: the wave through the cone's filters.
  int16_t filtered_sample();
};
