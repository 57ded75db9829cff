// The speaker saved and loaded: what is still to sound, and the audio side's state.
#include "devices/speaker.h"

#include <cmath>

#include "devices/speaker_timeline.h"

namespace {

// The render state's numbers in one order for saving and loading.
template <class RenderState, class Each>
void each_number(RenderState& r, Each&& each) {
  for (auto* value :
       {&r.rate_hz, &r.time_s, &r.level, &r.phase, &r.held, &r.next_share, &r.hp_a, &r.hp_in,
        &r.hp_out, &r.lp_b0, &r.lp_b1, &r.lp_b2, &r.lp_a1, &r.lp_a2, &r.lp_z1, &r.lp_z2})
    each(*value);
}

}  // namespace

void Speaker::save(ByteWriter& out) const {
  std::lock_guard lock(mutex_);
  const Timeline& t = *timeline_;
  const RenderState& r = *render_;
  // The game side needs the unfinished entries, the audio side those ending after its clock.
  uint64_t first_kept = t.first_pending;
  if (r.started) {
    uint64_t id = t.first_id;
    while (id < first_kept && t.ring[id & (Timeline::size - 1)].end_s <= r.time_s) ++id;
    first_kept = id;
  }
  out.u64(first_kept);
  out.u64(t.first_pending);
  out.u64(t.end_id);
  out.f64(t.last_tone_end_s);
  for (uint64_t id = first_kept; id < t.end_id; ++id) {
    const Scheduled& s = t.ring[id & (Timeline::size - 1)];
    out.boolean(s.entry.is_tone);
    out.u16(s.entry.ticks);
    out.u16(s.entry.frequency_hz);
    out.f64(s.start_s);
    out.f64(s.end_s);
  }
  out.boolean(r.started);
  out.u64(r.cursor);
  each_number(r, [&](const double& value) { out.f64(value); });
}

void Speaker::load(ByteReader& in) {
  std::lock_guard lock(mutex_);
  Timeline& t = *timeline_;
  RenderState& r = *render_;
  t.first_id = in.u64();
  t.first_pending = in.u64();
  t.end_id = in.u64();
  if (t.first_pending < t.first_id || t.end_id < t.first_pending ||
      t.end_id - t.first_id > Timeline::size)
    throw BlobRefused("the saved speaker's queue does not add up");
  t.last_tone_end_s = in.f64();
  // None yet is minus infinity; a NaN would make every tone the last one's neighbour.
  if (std::isnan(t.last_tone_end_s) || t.last_tone_end_s == HUGE_VAL)
    throw BlobRefused("the saved speaker's last tone ends at no time");
  for (uint64_t id = t.first_id; id < t.end_id; ++id) {
    Scheduled& s = t.at(id);
    s.entry.is_tone = in.boolean();
    s.entry.ticks = in.u16();
    s.entry.frequency_hz = in.u16();
    s.start_s = in.f64();
    s.end_s = in.f64();
    if (!(std::isfinite(s.start_s) && std::isfinite(s.end_s) && s.start_s <= s.end_s))
      throw BlobRefused("the saved speaker's queue holds a note at no time");
  }
  r = RenderState{};
  r.started = in.boolean();
  r.cursor = in.u64();
  // The wave and its filters go on from these: a NaN would stay in every sample after.
  each_number(r, [&](double& value) {
    value = in.f64();
    if (!std::isfinite(value)) throw BlobRefused("the saved speaker's wave is not a number");
  });
}

void Speaker::swap_state(Speaker& other) {
  std::scoped_lock lock(mutex_, other.mutex_);
  std::swap(timeline_, other.timeline_);
  std::swap(render_, other.render_);
}
