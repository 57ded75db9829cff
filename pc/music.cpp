// The speaker's two feeders. Every wait here is a real wait on the queue: the game waits
// until the playing entry (or the whole queue) has finished.
#include "pc/music.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "pc/pc.h"
#include "seam/errors.h"

namespace {

// A full queue makes room one entry at a time, in either mode: the time to try again, or
// none once the entry is queued.
std::optional<double> queue_entry(Pc& pc, const NoteEntry& entry) {
  Speaker& speaker = pc.speaker();
  if (speaker.full(pc.now_s())) return speaker.playing_end_s(pc.now_s());
  speaker.push(entry, pc.now_s());
  return std::nullopt;
}

double queue_end_s(Pc& pc) { return pc.speaker().queue_end_s(pc.now_s()); }

}  // namespace

Step step(Pc& pc, std::string_view text, MusicPlay& play) {
  for (;;) {
    switch (play.at) {
      case MusicPlay::At::next_command:
        play.queued = 0;
        play.at = read_music_command(text, pc.music(), play.text_pos, play.notes)
                      ? MusicPlay::At::queue_notes
                      : MusicPlay::At::queue_end;
        break;
      case MusicPlay::At::queue_notes:
        if (play.queued == play.notes.count) {
          play.at = MusicPlay::At::next_command;
          break;
        }
        if (const auto retry_s = queue_entry(pc, play.notes.entries[play.queued]))
          return Step::until(*retry_s);
        ++play.queued;
        break;
      case MusicPlay::At::queue_end:
        play.at = MusicPlay::At::done;
        if (!pc.music().background) return Step::until(queue_end_s(pc));
        break;
      case MusicPlay::At::done:
        return Step::finished();
    }
  }
}

bool MusicPlay::valid(RecordCheck& check, size_t text_length) const {
  const auto& entries = notes.entries;
  const bool plain = std::all_of(entries.begin(), entries.end(),
                                 [](const NoteEntry& e) { return is_bool_byte(e.is_tone); });
  return check.that(at <= At::done && text_pos <= text_length && notes.count <= entries.size() &&
                        queued <= notes.count && plain,
                    "the music");
}

TonePlay tone_play(int16_t frequency, float duration) {
  return {.at = TonePlay::At::start, .frequency = frequency, .duration = duration, .entry = {}};
}

Step step(Pc& pc, TonePlay& tone) {
  for (;;) {
    switch (tone.at) {
      case TonePlay::At::start:
        if (tone.frequency < 0 || (tone.frequency >= 1 && tone.frequency <= 36))
          raise_error(illegal_function_call);
        if (tone.duration < 0 || tone.duration >= 65536.0f) raise_error(illegal_function_call);
        if (tone.duration == 0) {
          pc.speaker().silence(pc.now_s());
          return Step::finished();
        }
        tone.at = TonePlay::At::after_queue_end;
        if (!pc.music().background) return Step::until(queue_end_s(pc));
        break;
      case TonePlay::At::after_queue_end: {
        const long units = std::min(std::lround(std::nearbyint(tone.duration * 22.0f)), 65535L);
        if (units == 0) return Step::finished();
        tone.entry = {tone.frequency != 0, static_cast<uint16_t>(std::min(units * 3 / 2, 65535L)),
                      static_cast<uint16_t>(tone.frequency)};
        tone.at = TonePlay::At::queue_entry;
        break;
      }
      case TonePlay::At::queue_entry:
        if (const auto retry_s = queue_entry(pc, tone.entry)) return Step::until(*retry_s);
        return Step::finished();
    }
  }
}

bool TonePlay::valid(RecordCheck& check) const {
  // The start refuses a duration outside these as the machine did; NaN would pass it.
  return check.that(
      at <= At::queue_entry && finite_within(duration, 0, 65535) && is_bool_byte(entry.is_tone),
      "the tone");
}
