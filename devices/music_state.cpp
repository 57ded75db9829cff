/*
 * Writes the music settings field by field and reads them back in the same order, with range
 * limits on tempo, length and octave matching the music-string commands.
 */
#include "devices/music_state.h"

void save_music_state(ByteWriter& out, const MusicState& music) {
  out.i32(music.tempo);
  out.i32(music.length);
  out.i32(music.octave);
  out.enumeration(music.articulation);
  out.boolean(music.background);
}

MusicState load_music_state(ByteReader& in) {
  MusicState music;
  music.tempo = in.i32_within(32, 255);
  music.length = in.i32_within(1, 64);
  music.octave = in.i32_within(0, 6);
  music.articulation = in.enumeration(Articulation::staccato);
  music.background = in.boolean();
  return music;
}
