#pragma once
// The speaker through one SDL audio device: 48 kHz mono. The callback renders the note
// queue's timeline a fixed latency behind the machine clock, so every note is already
// queued when its samples are made, and follows the device's own clock so the two never
// drift apart. Without a device the game plays on in silence.
//
// Most of a game is silent, and an open device wakes its thread for every buffer, sound or
// not (pausing it in SDL only swaps the callback for zeros): so the device is closed once the
// speaker has been quiet a while, and opened again when a tone is queued. Opening takes far
// less than the fixed latency, so the note still starts on time, as on a speaker that never
// stopped. A sound server that starts a new stream unevenly shows it at the first opening:
// late (an idle sink that sleeps in long blocks) or in a burst of more than the latency holds,
// which would bend a woken note's start. Then the device stays open, as it always did.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>

class Backend;
class Speaker;

class SdlAudio {
 public:
  static constexpr int sample_rate = 48000;
  static constexpr int buffer_samples = 512;  // 10.7 ms a callback
  // Two callbacks' worth behind the clock, plus room for a late wake of the audio thread.
  static constexpr double latency_s = 2.0 * buffer_samples / sample_rate + 0.004;

  SdlAudio(Speaker& speaker, Backend& clock);
  // paced_now_s: the machine time the host's clock has come to (called on the audio thread).
  SdlAudio(Speaker& speaker, std::function<double()> paced_now_s);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Quiet a while after the last sound's samples were handed over, so the device has played
  // them out (its own buffering is shorter) and the speaker's ring-down is over; in play,
  // silences longer than this make up about three fifths of the time.
  static constexpr double sleep_after_s = 0.1;
  // A new device must ask for this many buffers at its pace, none before its time and the
  // last within the render latency of it, or it may never sleep.
  static constexpr int start_check_buffers = 4;

  bool playing() const { return available_; }  // a device was found; it may be asleep
  bool awake() const { return device_ != 0; }
  // The device started unevenly, so it stays open for the rest of the run.
  bool stays_awake() const { return slow_to_start_.load(); }
  // The game's thread, whenever it waits (its sounds queued): opens the device for a tone to
  // come, closes it once all it rendered after the last tone has long been silence.
  void follow_speaker();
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
  bool open_device(std::string& why);
  void close_device();

  Speaker& speaker_;
  std::function<double()> paced_now_s_;
  bool subsystem_ = false;  // SDL's audio is ours to quit
  bool available_ = false;  // false too once a device could not be opened again
  bool silenced_ = false;
  uint32_t device_ = 0;  // SDL's device id; 0: none open
  // Closing a device waits for it to drain, longer than a refresh: another thread does it,
  // and the next device need not wait for it.
  std::thread closer_;
  std::atomic<bool> closing_{false};
  std::atomic<bool> slow_to_start_{false};
  int device_samples_ = 0;
  // Written by the audio thread, read by the game's: the machine time the rendering has
  // reached, and from when on all of it has been zeros (the quiet is stored first).
  std::atomic<double> rendered_to_s_;
  std::atomic<double> quiet_since_s_;
  // Audio thread only: the machine time of the next sample and the device's pace.
  bool started_ = false;
  double next_s_ = 0;
  double first_call_s_ = 0;
  uint64_t samples_done_ = 0;
  int calls_ = 0;  // of this device
  double device_first_call_s_ = 0;
  double seconds_per_sample_ = 1.0 / sample_rate;
  Observer observer_;
};
