#pragma once
// The music-string language, apart from the queue and its waits: a string and the settings
// in, queue entries out (one call of the sink per entry, in order). Settings change as the
// string is read, so a string cut short by an error keeps what it had set.
#include <array>
#include <cstdint>
#include <string_view>

#include "devices/music_state.h"
#include "devices/speaker.h"

class NoteSink {
 public:
  virtual void note(const NoteEntry& entry) = 0;

 protected:
  ~NoteSink() = default;
};

// Ends the program with "Illegal function call" (raise_error) on anything outside the language.
void parse_music(std::string_view text, MusicState& state, NoteSink& sink);

// The entries of one command: none (a setting), one (a rest, a legato tone) or two (a tone
// and the silence after it).
struct MusicCommandNotes {
  std::array<NoteEntry, 2> entries{};
  uint8_t count = 0;
};
// parse_music one command at a time, for a player that queues as it reads: reads the command
// at offset pos of the text, moves pos past it and gives its entries; false at the end.
bool read_music_command(std::string_view text, MusicState& state, uint32_t& pos,
                        MusicCommandNotes& notes);

// Hz of note 0-11 (C to B) of octave 0-6: the octave-6 value halved per octave down, halves up.
uint16_t note_frequency_hz(int note, int octave);
