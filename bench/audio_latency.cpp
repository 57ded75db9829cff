// The time from queueing a tone to its first sample leaving the audio callback, through
// the real SDL audio device (SDL_AUDIODRIVER=dummy where there is no sound card):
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

#include "platform/backend.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/speaker.h"

namespace {

// The machine clock alone: the host's monotonic clock since start.
class HostClock : public Backend {
 public:
  double now_s() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
  }
  void wait_until(MachinePort&, double) override {}
  double start_time_of_day_s() override { return 0; }
  Date start_date() override { return {}; }

 private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

}  // namespace

int main(int argc, char** argv) {
  const int tones = argc > 1 ? std::atoi(argv[1]) : 40;
  HostClock clock;
  Speaker speaker;
  SdlAudio audio(speaker, clock);
  if (!audio.playing()) return 1;

  std::atomic<double> queued_s{-1};    // machine time of the tone being timed, -1 when none
  std::atomic<double> heard_s{-1};     // host time its first sample left the callback
  std::atomic<double> heard_at_s{-1};  // machine time of that sample on the stream
  // How far each buffer's start lies from where the fixed latency puts it.
  std::atomic<double> offset_min{1e9}, offset_max{-1e9};
  std::atomic<bool> measuring{false};
  audio.observe([&](double host_s, double start_s, double step_s, std::span<const int16_t> out) {
    if (measuring) {
      double offset = start_s - (host_s - SdlAudio::latency_s);
      if (offset < offset_min) offset_min = offset;
      if (offset > offset_max) offset_max = offset;
    }
    double q = queued_s.load();
    if (q < 0 || heard_s.load() >= 0) return;
    for (size_t i = 0; i < out.size(); ++i) {
      double t = start_s + double(i) * step_s;
      if (t >= q - step_s && out[i] != 0) {
        heard_at_s = t;
        heard_s = host_s;
        return;
      }
    }
  });

  sleep_s(2.5);  // past the device's settling of its pace
  std::vector<double> latencies;
  measuring = true;
  for (int n = 0; n < tones; ++n) {
    sleep_s(0.1 + 0.013 * (n % 7));  // land at every phase of the callback
    heard_s = -1;
    double now = clock.now_s();
    speaker.push(NoteEntry{true, 30, 1000}, now);
    queued_s = now;
    for (int wait = 0; wait < 200 && heard_s.load() < 0; ++wait) sleep_s(0.002);
    if (heard_s.load() < 0) {
      std::printf("tone %d never sounded\n", n);
      continue;
    }
    latencies.push_back(heard_s.load() - now);
    queued_s = -1;
  }
  std::sort(latencies.begin(), latencies.end());
  double sum = 0;
  for (double l : latencies) sum += l;
  std::printf("audio driver %s, %d Hz, %d-sample buffers (%.1f ms), fixed render latency %.1f ms\n",
              SDL_GetCurrentAudioDriver(), SdlAudio::sample_rate, audio.device_buffer_samples(),
              1e3 * audio.device_buffer_samples() / SdlAudio::sample_rate,
              1e3 * SdlAudio::latency_s);
  std::printf("buffer start against clock - latency: %+.1f ms to %+.1f ms\n",
              1e3 * offset_min.load(), 1e3 * offset_max.load());
  if (latencies.empty()) return 1;
  std::printf(
      "queue -> first sample out of the callback, %zu tones: min %.1f ms, mean %.1f ms, max %.1f "
      "ms\n",
      latencies.size(), 1e3 * latencies.front(), 1e3 * sum / double(latencies.size()),
      1e3 * latencies.back());
  std::printf("plus the device's own buffer before the speaker: about %.1f ms more\n",
              1e3 * audio.device_buffer_samples() / SdlAudio::sample_rate);
  return 0;
}
