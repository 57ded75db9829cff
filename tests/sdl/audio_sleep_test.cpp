// The sound device on SDL's dummy audio driver: it sleeps (its thread gone) once the speaker
// has been quiet a while, and a note that wakes it sounds exactly as on a fresh speaker.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "seam/backend.h"
#include "backends/sdl/sdl_audio.h"
#include "devices/speaker.h"

namespace {

class HostClock : public Backend {
 public:
  double now_s() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
  }
  double start_time_of_day_s() override { return 0; }
  Date start_date() override { return {}; }

 private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// SDL names its audio threads so.
bool audio_thread_running() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("SDLAudio", 0) == 0) return true;
  }
  return false;
}

struct Buffer {
  double start_s;
  double step_s;
  std::vector<int16_t> samples;
};

struct AudioSleepTest : ::testing::Test {
  AudioSleepTest() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio = std::make_unique<SdlAudio>(speaker, clock);
    audio->observe([this](double, double start_s, double step_s, std::span<const int16_t> out) {
      std::lock_guard lock(mutex);
      buffers.push_back({start_s, step_s, {out.begin(), out.end()}});
    });
  }
  std::vector<Buffer> taken() {
    std::lock_guard lock(mutex);
    return buffers;
  }
  void forget() {
    std::lock_guard lock(mutex);
    buffers.clear();
  }
  double rendered_to_s() {
    std::lock_guard lock(mutex);
    return buffers.empty() ? -1
                           : buffers.back().start_s +
                                 buffers.back().step_s * double(buffers.back().samples.size());
  }
  // Follows the speaker as the game's waits do, every 5 ms, until done() or a few seconds.
  template <typename Done>
  bool follow_until(Done done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      audio->follow_speaker();
    }
    return done();
  }

  HostClock clock;
  Speaker speaker;
  std::unique_ptr<SdlAudio> audio;
  std::mutex mutex;
  std::vector<Buffer> buffers;
};

TEST_F(AudioSleepTest, SleepsAfterTheRingDownAndWakesForANoteAsOnAFreshSpeaker) {
  ASSERT_TRUE(audio->playing());
  ASSERT_TRUE(audio->awake());
  // The thread names itself once it runs.
  for (int i = 0; i < 100 && !audio_thread_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(audio_thread_running());
  const NoteEntry first{true, 20, 1160};
  const double first_s = clock.now_s();
  speaker.push(first, first_s);

  ASSERT_TRUE(follow_until([&] { return !audio->awake(); })) << "never went to sleep";
  ASSERT_FALSE(audio->stays_awake()) << "the dummy device started unevenly (a loaded machine?)";
  // Asleep only after everything up to the last sound, and well past it, was handed out.
  const auto before = taken();
  double last_sound_s = -1;
  for (const Buffer& b : before) {
    for (size_t i = 0; i < b.samples.size(); ++i)
      if (b.samples[i] != 0) last_sound_s = b.start_s + b.step_s * double(i);
  }
  const double tone_end_s = first_s + first.ticks * Speaker::tick_s;
  EXPECT_GT(last_sound_s, first_s);
  EXPECT_GE(rendered_to_s(), std::max(last_sound_s, tone_end_s) + SdlAudio::sleep_after_s);
  EXPECT_TRUE(follow_until([] { return !audio_thread_running(); })) << "the audio thread lives on";

  // Nothing to play: it stays asleep.
  forget();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  audio->follow_speaker();
  EXPECT_FALSE(audio->awake());
  EXPECT_TRUE(taken().empty());

  const NoteEntry note{true, 30, 440};
  const double note_s = clock.now_s();
  speaker.push(note, note_s);
  audio->follow_speaker();  // the game's next wait
  ASSERT_TRUE(audio->awake());
  const double note_end_s = note_s + note.ticks * Speaker::tick_s;
  ASSERT_TRUE(follow_until([&] { return rendered_to_s() > note_end_s + 0.05; }));

  // The note is rendered from before its start, and sample for sample as a speaker that
  // never played renders it at the same moments.
  const auto after = taken();
  ASSERT_FALSE(after.empty());
  EXPECT_LE(after.front().start_s, note_s);
  Speaker fresh;
  fresh.push(note, note_s);
  int sounding = 0;
  for (size_t b = 0; b < after.size(); ++b) {
    std::vector<int16_t> expected(after[b].samples.size());
    fresh.render(after[b].start_s, 1.0 / after[b].step_s, expected);
    ASSERT_EQ(after[b].samples, expected) << "buffer " << b;
    for (int16_t v : expected) sounding += v != 0;
  }
  EXPECT_GT(sounding, 1000);  // the note was there to compare
}

TEST_F(AudioSleepTest, SilencedItSleepsAtOnceAndANoteWaitsForTheSoundBack) {
  ASSERT_TRUE(audio->awake());
  audio->set_silenced(true);
  EXPECT_FALSE(audio->awake());
  speaker.push(NoteEntry{true, 200, 440}, clock.now_s());
  audio->follow_speaker();
  EXPECT_FALSE(audio->awake());
  audio->set_silenced(false);  // the note still plays on the timeline
  // The dummy driver has one device: the next waits open it once the one before is closed.
  EXPECT_TRUE(follow_until([&] { return audio->awake(); }));
}

}  // namespace
