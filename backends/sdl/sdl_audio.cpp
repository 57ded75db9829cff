#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "seam/backend.h"
#include "devices/speaker.h"

namespace {

// Sound libraries report a missing card with pages of text; the one line we print says it.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

// Far enough off the clock that the game must have been stopped (a debugger, a suspend).
constexpr double resync_s = 0.25;
// How hard the pace leans towards the clock: 2 % faster or slower per 10 ms off, so an
// offset fades in about half a second; a callback that comes a millisecond late bends the
// pitch of one buffer by a fifth of a percent, which nobody hears.
constexpr double pull_per_s = 2.0;
constexpr double max_pull = 0.05;
// Wall time before the device's measured pace is trusted over its nominal rate.
constexpr double pace_settle_s = 0.1;

}  // namespace

SdlAudio::SdlAudio(Speaker& speaker, Backend& clock)
    : SdlAudio(speaker, [&clock] { return clock.paced_now_s(); }) {}

SdlAudio::SdlAudio(Speaker& speaker, std::function<double()> paced_now_s)
    : speaker_(speaker), paced_now_s_(std::move(paced_now_s)) {
  std::string why;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else if (!open_device(why)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  available_ = subsystem_ = device_ != 0;
  if (!available_) {
    std::fprintf(stderr, "zorbalon: no sound device (%s); playing on in silence\n",
                 why.empty() ? "unknown" : why.c_str());
  }
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (closer_.joinable()) closer_.join();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open_device(std::string& why) {
  SDL_AudioSpec want{}, have{};
  want.freq = sample_rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = buffer_samples;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  // A new device keeps its own pace: the first callback measures it afresh. Nothing may be
  // put to sleep before it has rendered.
  started_ = false;
  calls_ = 0;
  rendered_to_s_ = -std::numeric_limits<double>::infinity();
  quiet_since_s_ = 0;
  // SDL converts if the device wants another format, so the callback always sees ours.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    why = SDL_GetError();
    return false;
  }
  device_samples_ = have.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::close_device() {
  if (device_ == 0) return;
  // Paused, it calls back no more (SDL takes the callback's lock), so a new device may
  // start at once, while this one is closed: that waits two buffers' time for the sound to
  // drain, more than a refresh.
  SDL_PauseAudioDevice(device_, 1);
  if (closer_.joinable()) closer_.join();
  closing_ = true;
  closer_ = std::thread([this, device = device_] {
    SDL_CloseAudioDevice(device);
    closing_ = false;
  });
  device_ = 0;
}

void SdlAudio::follow_speaker() {
  if (!available_ || silenced_) return;
  const double tone_end_s = speaker_.last_tone_end_s();
  if (device_ == 0) {
    // A tone that ends before the rendering would start could not be heard anyway.
    if (tone_end_s > paced_now_s_() - latency_s) {
      // A driver of one device at a time refuses while the one before is closing: the next
      // wait tries again, and the note still starts on time unless the close outlasts the
      // latency. Refused otherwise, the device went away: silence from now on.
      const bool was_closing = closing_.load();
      std::string why;
      QuietStderr quiet;
      if (!open_device(why) && !was_closing) available_ = false;
    }
    return;
  }
  // The rendering first: the quiet read after it is at least as recent.
  const double rendered_s = rendered_to_s_.load(std::memory_order_acquire);
  const double quiet_s = std::max(quiet_since_s_.load(std::memory_order_acquire), tone_end_s);
  if (rendered_s - quiet_s >= sleep_after_s && !slow_to_start_.load()) close_device();
}

void SdlAudio::set_silenced(bool silenced) {
  if (!available_ || silenced == silenced_) return;
  silenced_ = silenced;
  // A closed device renders nothing; the next one resyncs to the clock.
  if (silenced) {
    close_device();
  } else {
    follow_speaker();
  }
}

void SdlAudio::observe(Observer observer) {
  if (device_ == 0) {
    observer_ = std::move(observer);
    return;
  }
  SDL_LockAudioDevice(device_);
  observer_ = std::move(observer);
  SDL_UnlockAudioDevice(device_);
}

// The header keeps SDL out of the files that start the sound, so it names SDL's types itself.
static_assert(std::is_same_v<SDL_AudioDeviceID, uint32_t> && std::is_same_v<Uint8, uint8_t>);

void SdlAudio::callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudio*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                     bytes / int(sizeof(int16_t)));
}

void SdlAudio::fill(int16_t* out, int samples) {
  double now = paced_now_s_();
  double wanted_s = now - latency_s;
  double pull = 0;
  const bool first_fill = !started_;
  if (calls_ == 0) {
    device_first_call_s_ = now;
  } else if (calls_ == start_check_buffers - 1 &&
             now - device_first_call_s_ >
                 (start_check_buffers - 1) * samples / double(sample_rate) + latency_s) {
    slow_to_start_ = true;
  }
  if (!started_ || std::abs(wanted_s - next_s_) > resync_s) {
    started_ = true;
    next_s_ = wanted_s;
    first_call_s_ = now;
    samples_done_ = 0;
    seconds_per_sample_ = 1.0 / sample_rate;
  } else {
    // The device asks for samples at its own pace, which is never exactly 48 kHz by our
    // clock: measure it over the whole run, and lean gently on what is left over.
    double elapsed = now - first_call_s_;
    if (elapsed > pace_settle_s) seconds_per_sample_ = elapsed / double(samples_done_);
    pull = std::clamp((wanted_s - next_s_) * pull_per_s, -max_pull, max_pull);
  }
  double step_s = seconds_per_sample_ * (1.0 + pull);
  // Never render past the present: a note queued now would lose its start. After a burst
  // of early calls this buffer is stretched out instead (a brief bend in pitch).
  if (next_s_ + samples * step_s > now) {
    step_s = std::max((now - next_s_) / samples, 0.01 * seconds_per_sample_);
    // A server that asks for more than the latency at a stream's start would bend a woken note.
    if (calls_ < start_check_buffers) slow_to_start_ = true;
  }
  speaker_.render(next_s_, 1.0 / step_s, std::span<int16_t>(out, size_t(samples)));
  if (observer_) observer_(now, next_s_, step_s, std::span<const int16_t>(out, size_t(samples)));
  // Where the zeros begin that end this buffer; a buffer all zeros keeps the quiet going.
  int sounding = samples;
  while (sounding > 0 && out[sounding - 1] == 0) --sounding;
  if (first_fill || sounding > 0)
    quiet_since_s_.store(next_s_ + sounding * step_s, std::memory_order_release);
  next_s_ += samples * step_s;
  samples_done_ += uint64_t(samples);
  ++calls_;
  rendered_to_s_.store(next_s_, std::memory_order_release);
}
