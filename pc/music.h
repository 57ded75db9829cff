#pragma once
// The speaker's two feeders: music strings and single tones, into the note queue.
#include <cstdint>
#include <string_view>

#include "devices/music_parser.h"
#include "devices/speaker.h"
#include "seam/record_check.h"
#include "seam/step.h"

class Pc;

// A music string played into the note queue, as a stepped routine. The text is not kept: every step
// is given the same one.
struct MusicPlay {
  enum class At : uint8_t { next_command, queue_notes, queue_end, done };
  At at = At::next_command;
  uint32_t text_pos = 0;      // where the next command starts
  MusicCommandNotes notes{};  // the command being queued
  uint8_t queued = 0;         // how many of its notes are in the queue
  // For the text of `text_length` bytes it plays.
  bool valid(RecordCheck& check, size_t text_length) const;
};
Step step(Pc& pc, std::string_view text, MusicPlay& play);

// A single tone as a stepped routine: frequency in Hz (0 queues a rest), duration in clock
// ticks of 1/18.2 s (0 silences).
struct TonePlay {
  enum class At : uint8_t { start, after_queue_end, queue_entry };
  At at = At::start;
  int16_t frequency = 0;
  float duration = 0;
  NoteEntry entry{};
  bool valid(RecordCheck& check) const;
};
TonePlay tone_play(int16_t frequency, float duration);
Step step(Pc& pc, TonePlay& tone);
