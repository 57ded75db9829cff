// The time from queueing a tone to its first sample leaving the audio callback, through
// the real SDL audio device (SDL_AUDIODRIVER=dummy where there is no sound card), with the
// device running and with it woken from its sleep in a silence; what the wake and the sleep
// cost the game's thread, and how often the audio threads wake, open or asleep:
// bench_audio_latency [tones]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <SDL.h>
#include <sys/resource.h>

#include "seam/backend.h"
#include "backends/sdl/sdl_audio.h"
#include "devices/speaker.h"

namespace {

// The machine clock alone: the host's monotonic clock since start.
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

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// A mean and the extremes of a sorted set, in ms.
void print_spread(const char* what, std::vector<double> v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  std::printf("%s, %zu: min %.1f ms, median %.1f ms, mean %.1f ms, max %.1f ms\n", what, v.size(),
              1e3 * v.front(), 1e3 * v[v.size() / 2], 1e3 * sum / double(v.size()), 1e3 * v.back());
}

// The context switches of every thread of this process but the calling one, those that
// have ended included.
long other_threads_switches() {
  rusage all{}, self{};
  getrusage(RUSAGE_SELF, &all);
  getrusage(RUSAGE_THREAD, &self);
  return all.ru_nvcsw + all.ru_nivcsw - self.ru_nvcsw - self.ru_nivcsw;
}

// The device with its clock and speaker, and what the callback saw of the tone being timed.
struct Probe {
  HostClock clock;
  Speaker speaker;
  SdlAudio audio{speaker, clock};
  std::atomic<double> queued_s{-1};  // machine time of the tone being timed, -1 when none
  std::atomic<double> heard_s{-1};   // host time its first sample left the callback
  // How far each buffer's start lies from where the fixed latency puts it.
  std::atomic<double> offset_min{1e9}, offset_max{-1e9};
  std::atomic<bool> measuring{false};

  void watch() {
    audio.observe([this](double host_s, double start_s, double step_s,
                         std::span<const int16_t> out) { seen(host_s, start_s, step_s, out); });
  }

  void seen(double host_s, double start_s, double step_s, std::span<const int16_t> out) {
    if (measuring) {
      const double offset = start_s - (host_s - SdlAudio::latency_s);
      if (offset < offset_min) offset_min = offset;
      if (offset > offset_max) offset_max = offset;
    }
    const double q = queued_s.load();
    if (q < 0 || heard_s.load() >= 0) return;
    for (size_t i = 0; i < out.size(); ++i) {
      if (start_s + double(i) * step_s >= q - step_s && out[i] != 0) {
        heard_s = host_s;
        return;
      }
    }
  }

  // Queues a tone now and waits for its first sample; with wake, tells the audio to follow
  // the speaker at once, as the game's next wait does, times that call, and follows on.
  void time_tone(bool wake, std::vector<double>& latencies, std::vector<double>& opens) {
    heard_s = -1;
    const double now = clock.now_s();
    speaker.push(NoteEntry{true, 30, 1000}, now);
    queued_s = now;
    if (wake) {
      const double before_s = clock.now_s();
      audio.follow_speaker();
      opens.push_back(clock.now_s() - before_s);
    }
    for (int wait = 0; wait < 200 && heard_s.load() < 0; ++wait) {
      sleep_s(0.002);
      if (wake) audio.follow_speaker();  // the game's waits go on
    }
    queued_s = -1;
    if (heard_s.load() < 0) {
      std::printf("a tone never sounded\n");
      return;
    }
    latencies.push_back(heard_s.load() - now);
  }
};

struct Woken {
  std::vector<double> latencies, opens, closes;
  long awake_switches = 0, asleep_switches = 0;
  double awake_s = 0, asleep_s = 0;
};

// The tones to a device that has gone to sleep in the silence before each, followed every
// 5 ms as a game's waits would.
Woken time_woken_tones(Probe& probe, int tones) {
  Woken w;
  SdlAudio& audio = probe.audio;
  for (int n = 0; n < tones; ++n) {
    double phase_s = probe.clock.now_s();
    long switches = other_threads_switches();
    while (audio.awake() && !audio.stays_awake()) {
      sleep_s(0.005);
      const double before_s = probe.clock.now_s();
      audio.follow_speaker();
      if (!audio.awake()) w.closes.push_back(probe.clock.now_s() - before_s);
    }
    w.awake_switches += other_threads_switches() - switches;
    w.awake_s += probe.clock.now_s() - phase_s;
    phase_s = probe.clock.now_s();
    switches = other_threads_switches();
    // Every fourth tone comes right after the sleep, while the device before is closing.
    if (n % 4 != 0) sleep_s(0.1 + 0.013 * (n % 7));
    w.asleep_switches += other_threads_switches() - switches;
    w.asleep_s += probe.clock.now_s() - phase_s;
    probe.time_tone(true, w.latencies, w.opens);
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  const int tones = argc > 1 ? std::atoi(argv[1]) : 40;
  Probe probe;
  SdlAudio& audio = probe.audio;
  if (!audio.playing()) return 1;
  probe.watch();

  sleep_s(2.5);  // past the device's settling of its pace
  std::vector<double> running, unused;
  probe.measuring = true;
  for (int n = 0; n < tones; ++n) {
    sleep_s(0.1 + 0.013 * (n % 7));  // land at every phase of the callback
    probe.time_tone(false, running, unused);
  }
  probe.measuring = false;
  std::printf("audio driver %s, %d Hz, %d-sample buffers (%.1f ms), fixed render latency %.1f ms\n",
              SDL_GetCurrentAudioDriver(), SdlAudio::sample_rate, audio.device_buffer_samples(),
              1e3 * audio.device_buffer_samples() / SdlAudio::sample_rate,
              1e3 * SdlAudio::latency_s);
  std::printf("buffer start against clock - latency: %+.1f ms to %+.1f ms\n",
              1e3 * probe.offset_min.load(), 1e3 * probe.offset_max.load());
  print_spread("queue -> first sample out of the callback, the device running", running);

  const Woken w = time_woken_tones(probe, tones);
  if (audio.stays_awake())
    std::printf("the device started unevenly (late or in a burst): it stays awake\n");
  print_spread("queue -> first sample out of the callback, the device woken", w.latencies);
  print_spread("the wake (opening the device), on the game's thread", w.opens);
  print_spread("the sleep (closing it), on the game's thread", w.closes);
  if (audio.stays_awake()) {
    std::printf("other threads' wakes a second, the device open throughout: %.0f\n",
                double(w.asleep_switches) / w.asleep_s);
  } else {
    std::printf("other threads' wakes a second: %.0f with the device open, %.0f asleep\n",
                double(w.awake_switches) / w.awake_s, double(w.asleep_switches) / w.asleep_s);
  }
  std::printf("plus the device's own buffer before the speaker: about %.1f ms more\n",
              1e3 * audio.device_buffer_samples() / SdlAudio::sample_rate);
  return running.empty() || w.latencies.size() != running.size() ? 1 : 0;
}
