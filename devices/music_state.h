#pragma once
// The music-string settings, kept for the whole run and reset only by a restart.
#include <cstdint>

#include "seam/byte_stream.h"

enum class Articulation { normal, legato, staccato };

struct MusicState {
  int tempo = 120;  // quarter notes per minute, 32-255
  int length = 4;   // default note length, 1-64
  int octave = 4;   // 0-6
  Articulation articulation = Articulation::normal;
  bool background = false;
};

void save_music_state(ByteWriter& out, const MusicState& music);
// Refuses settings the music strings could never have set.
MusicState load_music_state(ByteReader& in);
