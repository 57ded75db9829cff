#pragma once
// What a machine shows and plays, refresh by refresh, for comparing a run that was saved with
// one that was loaded from the save.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/pc.h"
#include "seam/byte_stream.h"
#include "state/game.h"
#include "state/game_state.h"

constexpr double sample_rate_hz = 48000;

// One refresh as the player met it: a digest of the screen (pixels, colours, text, mode), the
// speaker's samples since the last one, and a digest of the Game's fields.
struct Moment {
  uint64_t refresh = 0;
  uint64_t screen = 0;
  uint64_t game = 0;
  std::vector<int16_t> samples;
  bool operator==(const Moment&) const = default;
};

inline uint64_t screen_digest(const Display& d) {
  std::vector<uint8_t> bytes(d.pixels().begin(), d.pixels().end());
  for (DacColour c : d.dac()) bytes.insert(bytes.end(), {c.red, c.green, c.blue});
  for (TextCell cell : d.cells()) bytes.insert(bytes.end(), {cell.character, cell.attribute});
  bytes.push_back(uint8_t(d.mode()));
  bytes.push_back(uint8_t(d.cursor_row()));
  bytes.push_back(uint8_t(d.cursor_column()));
  return blob_digest(bytes);
}

inline uint64_t game_digest(const Game& game) {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  save_game_state(out, game);
  return blob_digest(bytes);
}

// Renders the speaker as a 48 kHz device would, from where the last call stopped, lag_s
// behind the machine as a device's buffer is.
struct Listener {
  uint64_t next_sample = 0;
  double lag_s = 0;
  std::vector<int16_t> hear(Speaker& speaker, double now_s) {
    const auto end = uint64_t(std::max(0.0, std::floor((now_s - lag_s) * sample_rate_hz)));
    std::vector<int16_t> samples(end > next_sample ? end - next_sample : 0);
    if (!samples.empty())
      speaker.render(double(next_sample) / sample_rate_hz, sample_rate_hz, samples);
    next_sample = end > next_sample ? end : next_sample;
    return samples;
  }
};

inline Moment moment_of(Pc& pc, const Game& game, Listener& listener, uint64_t refresh) {
  return Moment{refresh, screen_digest(pc.display()), game_digest(game),
                listener.hear(pc.speaker(), pc.now_s())};
}

inline bool any_sound(const std::vector<Moment>& moments) {
  for (const Moment& m : moments)
    for (int16_t s : m.samples)
      if (s != 0) return true;
  return false;
}

inline size_t distinct_screens(const std::vector<Moment>& moments) {
  std::vector<uint64_t> seen;
  for (const Moment& m : moments)
    if (std::find(seen.begin(), seen.end(), m.screen) == seen.end()) seen.push_back(m.screen);
  return seen.size();
}
