// The game's eight sounds: fixed music strings or short series of tones, all queued so
// they play on while the game runs.
#include <cmath>
#include <optional>
#include <string_view>

#include "gameplay/gameplay.h"
#include "gameplay/play_steps.h"
#include "services/delay.h"
#include "state/game.h"

namespace {

// The strings as the game builds them from their pieces.
// clang-format off
constexpr const char* invader_hit_music = "MB" "O0" "L64" "A" "B" "C" "B" "C" "A";
constexpr const char* ship_hit_music = "MB" "O1" "L20" "G" "G" "G ";
constexpr const char* ship_bonus_hit_music = "MB" "O2" "L30" "C" "D" "E " "F";
constexpr const char* ship_tune_music = "MB" "O0" "L40" "C" "D" "E" "F" "G" "F" "E" "D";
// clang-format on

std::string_view music_of(int16_t n) {
  switch (n) {
    case effect::invader_hit:
      return invader_hit_music;
    case effect::ship_hit:
      return ship_hit_music;
    case effect::ship_bonus_hit:
      return ship_bonus_hit_music;
    case effect::ship_tune:
      return ship_tune_music;
    default:
      return {};
  }
}

// The two falling series: eleven tones from 160 Hz, each f / 100 long; eighteen from 200 Hz
// down to 64 Hz, each after a short delay.
constexpr float destroyed_first_hz = 160, destroyed_step_hz = 10;
constexpr float landed_first_hz = 200, landed_step_hz = 8;
constexpr float series_last_hz = 60;

int16_t whole_hz(float f) { return static_cast<int16_t>(std::nearbyint(f)); }

// A single tone, a falling series, or a string.
void begin(EffectPlay& sound) {
  switch (sound.effect) {
    case effect::march_beat:
      sound.tone = tone_play(60, 0.1f);
      sound.at = EffectPlay::At::tone;
      break;
    case effect::shot_meets_bomb:
      sound.tone = tone_play(1160, 0.1f);
      sound.at = EffectPlay::At::tone;
      break;
    case effect::cannon_destroyed:
      sound.series_hz = destroyed_first_hz;
      sound.at = EffectPlay::At::next_tone;
      break;
    case effect::invaders_landed:
      sound.series_hz = landed_first_hz;
      sound.at = EffectPlay::At::next_tone;
      break;
    default:
      sound.at = music_of(sound.effect).empty() ? EffectPlay::At::done : EffectPlay::At::music;
      break;
  }
}

// A series goes on a step lower; a single tone is the whole sound.
void after_tone(EffectPlay& sound) {
  if (sound.effect == effect::cannon_destroyed) {
    sound.series_hz -= destroyed_step_hz;
    sound.at = EffectPlay::At::next_tone;
  } else if (sound.effect == effect::invaders_landed) {
    sound.series_hz -= landed_step_hz;
    sound.at = EffectPlay::At::next_tone;
  } else {
    sound.at = EffectPlay::At::done;
  }
}

}  // namespace

EffectPlay effect_play(int16_t n) {
  EffectPlay sound;
  sound.effect = n;
  return sound;
}

Step step(Game& game, EffectPlay& sound) {
  Pc& pc = game.pc;
  for (;;) {
    switch (sound.at) {
      case EffectPlay::At::start:
        begin(sound);
        break;
      case EffectPlay::At::music: {
        const Step s = step(pc, music_of(sound.effect), sound.music);
        if (!s.done()) return s;
        sound.at = EffectPlay::At::done;
        break;
      }
      case EffectPlay::At::next_tone:
        if (sound.series_hz < series_last_hz) {
          sound.at = EffectPlay::At::done;
          break;
        }
        sound.at = EffectPlay::At::tone_after_delay;
        if (sound.effect == effect::invaders_landed) {
          if (const std::optional<double> end_s = delay_end_s(pc, 10)) return Step::until(*end_s);
        }
        break;
      case EffectPlay::At::tone_after_delay: {
        const bool landed = sound.effect == effect::invaders_landed;
        sound.tone = tone_play(whole_hz(sound.series_hz), landed ? 0.1f : sound.series_hz / 100);
        sound.at = EffectPlay::At::tone;
        break;
      }
      case EffectPlay::At::tone: {
        const Step s = step(pc, sound.tone);
        if (!s.done()) return s;
        after_tone(sound);
        break;
      }
      case EffectPlay::At::done:
        return Step::finished();
    }
  }
}

bool EffectPlay::valid(RecordCheck& check) const {
  // 0 is the record never started; a series stays between its first tone and below its last.
  const bool known = effect >= 0 && effect <= effect::ship_tune;
  const bool plays_music = at != At::music || !music_of(effect).empty();
  return check.that(known && at <= At::done && plays_music &&
                        finite_within(series_hz, 0, landed_first_hz) &&
                        music.valid(check, music_of(effect).size()) && tone.valid(check),
                    "the sound");
}
