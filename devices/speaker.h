#pragma once
// The PC speaker's note queue. Entries play one after the other in machine time: the
// queue is a timeline, so the game thread, the headless WAV writer and the SDL audio
// callback all agree on what sounds when. Thread-safe: the audio side renders while the
// game appends.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "seam/byte_stream.h"

struct NoteEntry {
  bool is_tone = false;       // false: a rest
  uint16_t ticks = 0;         // length in ticks of 2,048 / 1,193,180 s
  uint16_t frequency_hz = 0;  // tones only
};

class Speaker {
 public:
  static constexpr int capacity = 38;
  static constexpr double pit_hz = 1193180.0;
  static constexpr double tick_s = 2048.0 / pit_hz;

  Speaker();
  ~Speaker();
  void reset();  // silent, empty queue

  // Game side. now_s is the machine time; finished entries are dropped first.
  int pending(double now_s);  // entries not yet finished, the playing one included
  bool full(double now_s) { return pending(now_s) >= capacity; }
  void push(const NoteEntry& entry, double now_s);  // starts when the one before ends, or now
  double playing_end_s(double now_s);  // when the oldest unfinished entry ends (now if idle)
  double queue_end_s(double now_s);    // when the last entry ends (now if idle)
  void silence(double now_s);          // stop at once and empty the queue
  // When the last tone on the timeline ends, finished or not (-infinity: none yet). A device
  // may sleep once it has played that far and rung down; a later end means a sound to wake for.
  double last_tone_end_s();

  // Audio side: fills out with mono samples for the machine times start_s, start_s + 1/rate, ...
  // Calls are expected in order of time; the filter state carries over between them.
  void render(double start_s, double sample_rate, std::span<int16_t> out);

  // An entry with its place on the timeline.
  struct Scheduled {
    NoteEntry entry;
    double start_s;
    double end_s;
  };
  // For tests and tools: the entries that end after from_s (finished ones too, as long as
  // they are kept), oldest first, as many as fit in out; returns how many were copied.
  size_t entries_since(double from_s, std::span<Scheduled> out);

  // The entries still to play or to render, and the audio side's wave and filters. Entries
  // both sides are done with are left out (entries_since no longer finds them).
  void save(ByteWriter& out) const;
  // For a fresh speaker; swap_state then hands what it read to the machine's own.
  void load(ByteReader& in);
  void swap_state(Speaker& other);

 private:
  struct Timeline;     // every entry still of interest, in time order, fixed size
  struct RenderState;  // the audio side's clock, wave phase and filters
  void drop_finished(double now_s);
  // The wave and the filters are still and nothing audible starts before end_s: the samples
  // up to it are zeros without working them out (audio side, under the lock).
  bool at_rest_through(double end_s);

  mutable std::mutex mutex_;
  std::unique_ptr<Timeline> timeline_;
  std::unique_ptr<RenderState> render_;
};
