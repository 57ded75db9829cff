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

// march_formation: the march's tick, the retrace wait that paces every frame, the redraw
// with its beat.
struct MarchFormation {
  enum class At : uint8_t { start, after_retrace, beat };
  At at = At::start;
  EffectPlay beat{};
};
Step step(Game& game, MarchFormation& march);

// update_ship: the pass, with the tune at its start and every three seconds of it.
struct ShipUpdate {
  enum class At : uint8_t { start, first_tune, tune_due, tune, move };
  At at = At::start;
  EffectPlay tune{};
};
Step step(Game& game, ShipUpdate& ship);

// update_cannon: steering, or the explosion that holds up the game until it has played out.
struct CannonUpdate {
  enum class At : uint8_t { start, destroyed_sound, exploding, after_retrace };
  At at = At::start;
  EffectPlay sound{};
};
Step step(Game& game, CannonUpdate& cannon);

// resolve_collisions: the passes in their order; a hit's sound plays before the rest of it.
struct CollisionPass {
  enum class At : uint8_t {
    shot_invaders,
    invader_hit_sound,
    bomb_passes,
    shot_bombs,
    shot_bomb_sound,
    bunkers_ship,
    ship_hit_sound,
    landing,
    landing_sound,
    landing_key,
  };
  At at = At::shot_invaders;
  int16_t index = 0;  // the invader or bomb being tested
  EffectPlay sound{};
  KeyWait key{};
};
Step step(Game& game, CollisionPass& hits);
