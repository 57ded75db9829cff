// The game's eight sounds: fixed music strings or short series of tones, all queued so
// they play on while the game runs.
#include <cmath>

#include "gameplay/gameplay.h"
#include "pc/music.h"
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

int16_t whole_hz(float f) { return static_cast<int16_t>(std::nearbyint(f)); }

}  // namespace

void play_effect(Game& game, int16_t n) {
  Pc& pc = game.pc;
  switch (n) {
    case effect::march_beat:
      sound_tone(pc, 60, 0.1f);
      break;
    case effect::cannon_destroyed:  // eleven tones falling from 160 Hz, each f / 100 long
      for (float f = 160; f >= 60; f -= 10) sound_tone(pc, whole_hz(f), f / 100);
      break;
    case effect::shot_meets_bomb:
      sound_tone(pc, 1160, 0.1f);
      break;
    case effect::invader_hit:
      play_music(pc, invader_hit_music);
      break;
    case effect::invaders_landed:  // eighteen tones falling from 200 Hz to 64 Hz
      for (float f = 200; f >= 60; f -= 8) {
        delay_ms(pc, 10);
        sound_tone(pc, whole_hz(f), 0.1f);
      }
      break;
    case effect::ship_hit:
      play_music(pc, ship_hit_music);
      break;
    case effect::ship_bonus_hit:
      play_music(pc, ship_bonus_hit_music);
      break;
    case effect::ship_tune:
      play_music(pc, ship_tune_music);
      break;
    default:
      break;
  }
}
