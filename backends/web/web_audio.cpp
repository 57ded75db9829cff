#include "backends/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "devices/speaker.h"

namespace {

// Further apart than this (a hidden page, a stalled tab), the timeline is simply rejoined.
constexpr double resync_s = 0.2;
constexpr double pull_per_s = 2.0;
constexpr double max_pull = 0.05;

EM_JS(void, zorb_audio_open, (WebAudio * audio, const int16_t* block, int capacity),
      { Module.zorb.openAudio(audio, block, capacity); });
EM_JS(void, zorb_audio_close, (), { Module.zorb.closeAudio(); });

}  // namespace

// Called by the page's audio node.
extern "C" EMSCRIPTEN_KEEPALIVE void zorb_audio_fill(WebAudio* audio, int samples,
                                                     double sample_rate) {
  audio->fill(samples, sample_rate);
}

WebAudio::WebAudio(Speaker& speaker, std::function<double()> now_s)
    : speaker_(speaker), now_s_(std::move(now_s)) {
  zorb_audio_open(this, block_.data(), block_samples);
}

WebAudio::~WebAudio() { zorb_audio_close(); }

void WebAudio::fill(int samples, double sample_rate) {
  samples = std::clamp(samples, 0, block_samples);
  const double now = now_s_();
  const double wanted_s = now - latency_s;
  double pull = 0;
  if (!started_ || std::abs(wanted_s - next_s_) > resync_s) {
    started_ = true;
    next_s_ = wanted_s;
  } else {
    pull = std::clamp((wanted_s - next_s_) * pull_per_s, -max_pull, max_pull);
  }
  double step_s = (1.0 + pull) / sample_rate;
  // Never render past the present: a note queued now would lose its start.
  if (next_s_ + samples * step_s > now)
    step_s = std::max((now - next_s_) / std::max(samples, 1), 0.01 / sample_rate);
  speaker_.render(next_s_, 1.0 / step_s, std::span<int16_t>(block_.data(), size_t(samples)));
  next_s_ += samples * step_s;
}
