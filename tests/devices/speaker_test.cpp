// The speaker's timeline (what the game sees) and its rendering (what is heard).
#include "devices/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double rate = 48000;
constexpr double tick = Speaker::tick_s;

NoteEntry tone(uint16_t hz, uint16_t ticks) { return {true, ticks, hz}; }
NoteEntry rest(uint16_t ticks) { return {false, ticks, 0}; }

TEST(SpeakerTimeline, EntriesFollowOneAnotherFromNowOrTheLastEnd) {
  Speaker s;
  EXPECT_EQ(s.pending(1.0), 0);
  EXPECT_DOUBLE_EQ(s.playing_end_s(1.0), 1.0);  // idle: now
  EXPECT_DOUBLE_EQ(s.queue_end_s(1.0), 1.0);
  s.push(tone(440, 10), 1.0);
  s.push(rest(5), 1.0);
  s.push(tone(220, 20), 1.001);
  EXPECT_EQ(s.pending(1.0), 3);
  EXPECT_DOUBLE_EQ(s.playing_end_s(1.0), 1.0 + 10 * tick);
  EXPECT_DOUBLE_EQ(s.queue_end_s(1.0), 1.0 + 35 * tick);
  // Once the first has finished it no longer counts.
  EXPECT_EQ(s.pending(1.0 + 10 * tick), 2);
  EXPECT_DOUBLE_EQ(s.playing_end_s(1.0 + 12 * tick), 1.0 + 15 * tick);
  EXPECT_EQ(s.pending(1.0 + 35 * tick), 0);
  // After an idle gap the next entry starts when it is pushed.
  s.push(tone(100, 4), 2.0);
  EXPECT_DOUBLE_EQ(s.queue_end_s(2.0), 2.0 + 4 * tick);
}

TEST(SpeakerTimeline, FullAtThirtyEightUnfinishedEntries) {
  Speaker s;
  for (int i = 0; i < Speaker::capacity - 1; ++i) s.push(tone(440, 1), 0);
  EXPECT_FALSE(s.full(0));
  s.push(tone(440, 1), 0);
  EXPECT_TRUE(s.full(0));
  EXPECT_FALSE(s.full(s.playing_end_s(0)));  // the wait a full queue makes
}

TEST(SpeakerTimeline, SilenceCutsThePlayingEntryAndForgetsTheRest) {
  Speaker s;
  s.push(tone(440, 100), 0);
  s.push(tone(220, 100), 0);
  EXPECT_DOUBLE_EQ(s.last_tone_end_s(), 200 * tick);
  s.silence(50 * tick);
  EXPECT_EQ(s.pending(50 * tick), 0);
  EXPECT_DOUBLE_EQ(s.queue_end_s(50 * tick), 50 * tick);
  EXPECT_DOUBLE_EQ(s.last_tone_end_s(), 50 * tick);  // what a sound device must play out
  s.push(tone(330, 10), 50 * tick);
  EXPECT_DOUBLE_EQ(s.queue_end_s(50 * tick), 60 * tick);
  s.push(rest(10), 50 * tick);  // a rest is nothing to wake for
  EXPECT_DOUBLE_EQ(s.last_tone_end_s(), 60 * tick);
}

// Renders [from_s, to_s) in blocks of a callback's size.
std::vector<int16_t> render(Speaker& s, double from_s, double to_s, size_t block = 512) {
  const size_t n = static_cast<size_t>(std::lround((to_s - from_s) * rate));
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; i += block) {
    const size_t len = std::min(block, n - i);
    s.render(from_s + static_cast<double>(i) / rate, rate, std::span(out).subspan(i, len));
  }
  return out;
}

// Sign changes with a little hysteresis, at their interpolated sample positions.
std::vector<double> crossings(const std::vector<int16_t>& x, int threshold = 300) {
  std::vector<double> at;
  int side = 0;
  size_t last_quiet = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const int v = x[i];
    if (std::abs(v) < threshold) continue;
    const int now = v > 0 ? 1 : -1;
    if (side != 0 && now != side) {
      // The zero lies between the last sample on the old side and this one.
      size_t j = i;
      while (j > last_quiet && (x[j - 1] > 0) == (now > 0)) --j;
      const double a = x[j - 1], b = x[j];
      at.push_back(static_cast<double>(j - 1) + a / (a - b));
    }
    side = now;
    last_quiet = i;
  }
  return at;
}

// From the crossings of the wave's edges; the last one, where the speaker falls silent, is
// not an edge of the wave.
double measured_hz(const std::vector<double>& c) {
  const size_t last = c.size() - 2;
  return static_cast<double>(last) / 2.0 / ((c[last] - c.front()) / rate);
}

// The filters and the one-sample hold put every edge this late, at most; the fall into
// silence, a half-height step from wherever the high-pass has drifted, a little later.
constexpr double late = 4 / rate;
constexpr double late_end = 8 / rate;

TEST(SpeakerRender, ToneAtTheDividedClockRateForItsLength) {
  struct Case {
    uint16_t hz;
    uint16_t ticks;
  };
  for (const Case c : {Case{60, 200}, Case{110, 15}, Case{440, 100}, Case{1160, 3}, Case{1160, 52},
                       Case{3000, 60}}) {
    Speaker s;
    s.push(tone(c.hz, c.ticks), 0.01);
    const auto out = render(s, 0, 0.01 + c.ticks * tick + 0.05);
    const auto z = crossings(out);
    ASSERT_GE(z.size(), 4u) << c.hz;
    const double expected_hz = Speaker::pit_hz / std::floor(Speaker::pit_hz / c.hz);
    const double span_s = (z[z.size() - 2] - z.front()) / rate;
    EXPECT_NEAR(measured_hz(z), expected_hz, expected_hz * (0.0005 + 1.0 / rate / span_s)) << c.hz;
    // The wave starts on its high half, so the first crossing is half a period in; the
    // last lies within half a period of the end.
    const double end_s = 0.01 + c.ticks * tick;
    EXPECT_NEAR(z.front() / rate, 0.01 + 0.5 / expected_hz, late) << c.hz;
    EXPECT_LE(z.back() / rate, end_s + late_end) << c.hz;
    EXPECT_GE(z.back() / rate, end_s - 0.5 / expected_hz) << c.hz;
  }
}

// The shot meeting a bomb sounds 1160 Hz, which the timer chip can only divide down to
// 1,160.68 Hz (divisor 1028): that is what is heard, 586 ppm above the asked-for pitch.
TEST(SpeakerRender, TheDividedPitchIsHeardNotTheAskedForOne) {
  Speaker s;
  s.push(tone(1160, 200), 0.01);
  const auto z = crossings(render(s, 0, 0.01 + 200 * tick + 0.05));
  ASSERT_GE(z.size(), 4u);
  const double divided_hz = Speaker::pit_hz / 1028;
  EXPECT_NEAR(measured_hz(z), divided_hz, (divided_hz - 1160) / 4);
}

TEST(SpeakerRender, RestsAndIdleAreSilent) {
  Speaker s;
  s.push(rest(100), 0);
  const auto out = render(s, 0, 0.3);
  for (int16_t v : out) ASSERT_EQ(v, 0);
}

TEST(SpeakerRender, ToneStopsAtItsEnd) {
  Speaker s;
  s.push(tone(440, 30), 0);
  s.push(rest(30), 0);
  const auto out = render(s, 0, 60 * tick + 0.05);
  const auto z = crossings(out);
  ASSERT_FALSE(z.empty());
  EXPECT_LE(z.back() / rate, 30 * tick + late_end);
  EXPECT_GE(z.back() / rate, 30 * tick - 0.5 / 440);
  // The speaker settles within the rest: the filters' tails die away.
  int loudest_late = 0;
  for (size_t i = static_cast<size_t>((30 * tick + 0.02) * rate); i < out.size(); ++i)
    loudest_late = std::max(loudest_late, std::abs(static_cast<int>(out[i])));
  EXPECT_LT(loudest_late, 50);
}

// Amplitude of the component at hz in x (one Goertzel bin).
double component(const std::vector<int16_t>& x, size_t from, size_t n, double hz) {
  const double w = 2 * std::numbers::pi * hz / rate;
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < from + n; ++i) {
    // A Hann window keeps the strong fundamental from leaking into the bins around it.
    const double hann =
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i - from) / double(n));
    const double s0 = x[i] * hann + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / double(n);
}

TEST(SpeakerRender, HighTonesDoNotAlias) {
  // A 3,005 Hz square's 15th harmonic (45,082 Hz) would fold to 2,918 Hz, right beside the
  // tone, where no filter can remove it; band-limited edges never produce it.
  Speaker s;
  s.push(tone(3000, 1200), 0);
  const auto out = render(s, 0, 1.0);
  const double f = Speaker::pit_hz / std::floor(Speaker::pit_hz / 3000);
  const size_t from = 4800, n = 24000;
  const double fundamental = component(out, from, n, f);
  const double folded = component(out, from, n, 15 * f - rate);
  EXPECT_GT(fundamental, 1000);
  EXPECT_LT(folded, fundamental * 0.003) << "folded " << folded << " fundamental " << fundamental;
}

TEST(SpeakerRender, RepeatedNotesJoinWithoutAJump) {
  // Two entries of one frequency sound like one long tone: the same crossings, evenly spaced.
  Speaker one, two;
  one.push(tone(330, 60), 0);
  two.push(tone(330, 30), 0);
  two.push(tone(330, 30), 0);
  const auto a = render(one, 0, 0.09);
  const auto b = render(two, 0, 0.09);
  ASSERT_EQ(a.size(), b.size());
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  EXPECT_LE(worst, 1);
}

TEST(SpeakerRender, TheSoundDoesNotDependOnHowItIsAskedFor) {
  // The audio callback and the WAV writer ask in different block sizes; the wave, its
  // edges and the filters carry over from one call to the next.
  auto timeline = [](Speaker& s) {
    s.push(tone(1160, 20), 0.002);
    s.push(rest(3), 0);
    s.push(tone(65, 30), 0);
  };
  Speaker a, b;
  timeline(a);
  timeline(b);
  const auto whole = render(a, 0, 0.1, 1 << 20);
  const auto bits = render(b, 0, 0.1, 7);
  ASSERT_EQ(whole.size(), bits.size());
  int worst = 0;
  for (size_t i = 0; i < whole.size(); ++i) worst = std::max(worst, std::abs(whole[i] - bits[i]));
  EXPECT_LE(worst, 1);
}

TEST(SpeakerRender, AfterALongSilenceTheNextNoteStartsOnTimeAsFromAFreshStart) {
  // A silent speaker skips the working out of its samples; its ring-down must end the same
  // as when worked out, and a note after it must begin as on a speaker that never played.
  auto timeline = [](Speaker& s) {
    s.push(tone(1160, 20), 0.01);
    s.push(tone(440, 30), 0.5);
  };
  Speaker blocks, whole, fresh;
  timeline(blocks);
  timeline(whole);
  fresh.push(tone(440, 30), 0.5);
  const auto by_callback = render(blocks, 0, 0.6);
  const auto at_once = render(whole, 0, 0.6, 1 << 20);
  const auto from_fresh = render(fresh, 0.5, 0.6);
  ASSERT_EQ(by_callback.size(), at_once.size());
  int worst = 0;
  for (size_t i = 0; i < at_once.size(); ++i)
    worst = std::max(worst, std::abs(by_callback[i] - at_once[i]));
  EXPECT_LE(worst, 1);
  const size_t note = static_cast<size_t>(0.5 * rate);
  ASSERT_EQ(by_callback.size() - note, from_fresh.size());
  for (size_t i = 0; i < from_fresh.size(); ++i)
    ASSERT_EQ(by_callback[note + i], from_fresh[i]) << i;
}

TEST(SpeakerRender, ALaggingRendererStillFindsFinishedEntries) {
  Speaker s;
  s.push(tone(440, 100), 0);
  // The game has long moved on (and pushed much more) before the audio side renders.
  for (int i = 0; i < 300; ++i) s.push(tone(880, 1), 1.0 + i * tick);
  EXPECT_EQ(s.pending(5.0), 0);
  const auto out = render(s, 0, 100 * tick);
  EXPECT_NEAR(measured_hz(crossings(out)), Speaker::pit_hz / std::floor(Speaker::pit_hz / 440),
              1.0);
}

TEST(SpeakerRender, SilenceStopsTheSoundAtOnce) {
  Speaker s;
  s.push(tone(440, 200), 0);
  s.silence(0.05);
  const auto out = render(s, 0, 0.2);
  const auto z = crossings(out);
  ASSERT_FALSE(z.empty());
  EXPECT_LE(z.back() / rate, 0.05 + late_end);
  EXPECT_GE(z.back() / rate, 0.05 - 0.5 / 440);
}

}  // namespace
