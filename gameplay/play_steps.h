#pragma once
// The parts of a frame of play that wait, as stepped routines (seam/step.h): a sound's queue
// waits, the march's retrace, the cannon's explosion, the landing's key. Each record says
// where its routine stands; the blocking calls of gameplay.h drive them with run_steps.
#include <cstdint>

#include "pc/music.h"
#include "services/keys.h"

struct Game;

// play_effect: one of the eight sounds.
struct EffectPlay {
  enum class At : uint8_t { start, music, next_tone, tone_after_delay, tone, done };
  At at = At::start;
  int16_t effect = 0;
  float series_hz = 0;  // the falling series' tone now
  MusicPlay music{};
  TonePlay tone{};
};
EffectPlay effect_play(int16_t n);
Step step(Game& game, EffectPlay& sound);
