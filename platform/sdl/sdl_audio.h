#pragma once
// The speaker through one SDL audio device: 48 kHz mono. The callback renders the note
// queue's timeline a fixed latency behind the machine clock, so every note is already
// queued when its samples are made, and follows the device's own clock so the two never
// drift apart. Without a device the game plays on in silence.
#include <cstdint>
#include <functional>
#include <span>

class Backend;
class Speaker;

class SdlAudio {
 public:
  static constexpr int sample_rate = 48000;
  static constexpr int buffer_samples = 512;  // 10.7 ms a callback
  // Two callbacks' worth behind the clock, plus room for a late wake of the audio thread.
  static constexpr double latency_s = 2.0 * buffer_samples / sample_rate + 0.004;

  SdlAudio(Speaker& speaker, Backend& clock);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool playing() const { return device_ != 0; }
  // Stops the device (muted, or the game paused) or lets it play again.
  void set_silenced(bool silenced);
  int device_buffer_samples() const { return device_samples_; }
  // Sees every buffer as it is handed to the device, on the audio thread: the host time of
  // the callback, the machine time of the first sample and of each step (for measurements).
  using Observer =
      std::function<void(double host_s, double start_s, double step_s, std::span<const int16_t>)>;
  void observe(Observer observer);

 private:
  static void callback(void* self, uint8_t* stream, int bytes);
  void fill(int16_t* out, int samples);

  Speaker& speaker_;
  Backend& clock_;
  uint32_t device_ = 0;  // SDL's device id; 0: none
  int device_samples_ = 0;
  // Audio thread only: the machine time of the next sample and the device's pace.
  bool started_ = false;
  double next_s_ = 0;
  double first_call_s_ = 0;
  uint64_t samples_done_ = 0;
  double seconds_per_sample_ = 1.0 / sample_rate;
  Observer observer_;
};
