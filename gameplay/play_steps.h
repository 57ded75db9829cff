#pragma once
// The parts of a frame of play that wait, as stepped routines (seam/step.h): a sound's queue
// waits, the march's retrace, the cannon's explosion, the landing's key. Each record says
// where its routine stands; whoever steps the frame moves the clock between the steps.
#include <cstdint>

#include "pc/music.h"
#include "seam/record_check.h"
#include "services/keys.h"
#include "state/game_rules.h"

struct Game;

// play_effect: one of the eight sounds.
struct EffectPlay {
  enum class At : uint8_t { start, music, next_tone, tone_after_delay, tone, done };
  At at = At::start;
  int16_t effect = 0;
  float series_hz = 0;  // the falling series' tone now
  MusicPlay music{};
  TonePlay tone{};
  bool valid(RecordCheck& check) const;
};
EffectPlay effect_play(int16_t n);
Step step(Game& game, EffectPlay& sound);

// march_formation: the march's tick, the retrace wait that paces every frame, the redraw
// with its beat.
struct MarchFormation {
  enum class At : uint8_t { start, after_retrace, beat };
  At at = At::start;
  EffectPlay beat{};
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::beat && beat.valid(check), "the march");
  }
};
Step step(Game& game, MarchFormation& march);

// update_ship: the pass, with the tune at its start and every three seconds of it.
struct ShipUpdate {
  enum class At : uint8_t { start, first_tune, tune_due, tune, move };
  At at = At::start;
  EffectPlay tune{};
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::move && tune.valid(check), "the ship's pass");
  }
};
Step step(Game& game, ShipUpdate& ship);

// update_cannon: steering, or the explosion that holds up the game until it has played out.
struct CannonUpdate {
  enum class At : uint8_t { start, destroyed_sound, exploding, after_retrace };
  At at = At::start;
  EffectPlay sound{};
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::after_retrace && sound.valid(check), "the cannon");
  }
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
  bool valid(RecordCheck& check) const {
    return check.that(at <= At::landing_key && index_fits() && sound.valid(check),
                      "the collisions");
  }

 private:
  // The passes go on from `index`: a hit invader or bomb, or the next one to test (0 once
  // the landing found none: the pass is over).
  bool index_fits() const {
    switch (at) {
      case At::invader_hit_sound:
      case At::landing_sound:
      case At::landing_key:
        return index >= 1 && index <= rule::invaders_total;
      case At::shot_bombs:
        return index >= 1 && index <= rule::bombs + 1;
      case At::shot_bomb_sound:
        return index >= 1 && index <= rule::bombs;
      default:
        return index >= 0 && index <= rule::invaders_total + 1;
    }
  }
};
Step step(Game& game, CollisionPass& hits);
