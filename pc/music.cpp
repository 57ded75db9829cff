// The speaker's two feeders. Every wait here is a real wait on the queue: the game thread
// sleeps until the playing entry (or the whole queue) has finished.
#include "pc/music.h"

#include <algorithm>
#include <cmath>

#include "seam/errors.h"
#include "devices/music_parser.h"
#include "pc/pc.h"

namespace {

// A full queue makes room one entry at a time, in either mode.
void queue_entry(Pc& pc, const NoteEntry& entry) {
  Speaker& speaker = pc.speaker();
  while (speaker.full(pc.now_s())) pc.wait_until(speaker.playing_end_s(pc.now_s()));
  speaker.push(entry, pc.now_s());
}

void wait_for_queue_end(Pc& pc) { pc.wait_until(pc.speaker().queue_end_s(pc.now_s())); }

class QueueSink final : public NoteSink {
 public:
  explicit QueueSink(Pc& pc) : pc_(pc) {}
  void note(const NoteEntry& entry) override { queue_entry(pc_, entry); }

 private:
  Pc& pc_;
};

}  // namespace

void play_music(Pc& pc, std::string_view text) {
  QueueSink sink(pc);
  parse_music(text, pc.music(), sink);
  if (!pc.music().background) wait_for_queue_end(pc);
}

void sound_tone(Pc& pc, int16_t frequency, float duration) {
  if (frequency < 0 || (frequency >= 1 && frequency <= 36)) raise_error(illegal_function_call);
  if (duration < 0 || duration >= 65536.0f) raise_error(illegal_function_call);
  if (duration == 0) {
    pc.speaker().silence(pc.now_s());
    return;
  }
  if (!pc.music().background) wait_for_queue_end(pc);
  const long units = std::min(std::lround(std::nearbyint(duration * 22.0f)), 65535L);
  if (units == 0) return;
  const NoteEntry entry{frequency != 0, static_cast<uint16_t>(std::min(units * 3 / 2, 65535L)),
                        static_cast<uint16_t>(frequency)};
  queue_entry(pc, entry);
}
