// The game side of the speaker: a timeline of entries in machine time. An entry starts when
// the one before it ends, or at once when the speaker is idle.
#include "devices/speaker.h"

#include <algorithm>

#include "devices/speaker_timeline.h"

Speaker::Speaker()
    : timeline_(std::make_unique<Timeline>()), render_(std::make_unique<RenderState>()) {}

Speaker::~Speaker() = default;

void Speaker::reset() {
  std::lock_guard lock(mutex_);
  *timeline_ = Timeline{};
  *render_ = RenderState{};
}

void Speaker::drop_finished(double now_s) {
  Timeline& t = *timeline_;
  while (t.first_pending < t.end_id && t.at(t.first_pending).end_s <= now_s) ++t.first_pending;
}

int Speaker::pending(double now_s) {
  std::lock_guard lock(mutex_);
  drop_finished(now_s);
  return static_cast<int>(timeline_->end_id - timeline_->first_pending);
}

void Speaker::push(const NoteEntry& entry, double now_s) {
  std::lock_guard lock(mutex_);
  drop_finished(now_s);
  Timeline& t = *timeline_;
  double start_s = now_s;
  if (!t.empty()) start_s = std::max(start_s, t.at(t.end_id - 1).end_s);
  t.append({entry, start_s, start_s + entry.ticks * tick_s});
}

double Speaker::playing_end_s(double now_s) {
  std::lock_guard lock(mutex_);
  drop_finished(now_s);
  Timeline& t = *timeline_;
  return t.first_pending < t.end_id ? t.at(t.first_pending).end_s : now_s;
}

double Speaker::queue_end_s(double now_s) {
  std::lock_guard lock(mutex_);
  drop_finished(now_s);
  Timeline& t = *timeline_;
  return t.first_pending < t.end_id ? t.at(t.end_id - 1).end_s : now_s;
}

void Speaker::silence(double now_s) {
  std::lock_guard lock(mutex_);
  drop_finished(now_s);
  Timeline& t = *timeline_;
  // Entries still to come are forgotten; the one playing is cut off now, and stays in the
  // timeline so the audio side stops it at the right moment.
  while (t.end_id > t.first_pending && t.at(t.end_id - 1).start_s >= now_s) --t.end_id;
  if (t.first_pending < t.end_id) t.at(t.end_id - 1).end_s = now_s;
  t.first_pending = t.end_id;
  t.find_last_tone_end();
}

double Speaker::last_tone_end_s() {
  std::lock_guard lock(mutex_);
  return timeline_->last_tone_end_s;
}

size_t Speaker::entries_since(double from_s, std::span<Scheduled> out) {
  std::lock_guard lock(mutex_);
  Timeline& t = *timeline_;
  size_t n = 0;
  for (uint64_t id = t.first_id; id < t.end_id && n < out.size(); ++id) {
    if (t.at(id).end_s > from_s) out[n++] = t.at(id);
  }
  return n;
}
