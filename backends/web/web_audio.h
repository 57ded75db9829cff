#pragma once
// The speaker through Web Audio: the page's audio node asks for blocks of samples, which are
// rendered from the note queue's timeline a fixed latency behind the machine clock, gently
// pulled back into step when the node's pace and the clock part.
#include <array>
#include <cstdint>
#include <functional>

class Speaker;

class WebAudio {
 public:
  static constexpr int block_samples = 2048;  // the most the page asks for at once
  // The node's block, and room for a late call of a busy page.
  static constexpr double latency_s = 0.06;

  // now_s: the machine's time as the page's clock has it; the page starts asking once
  // sound is allowed.
  WebAudio(Speaker& speaker, std::function<double()> now_s);
  ~WebAudio();
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // Renders `samples` samples at `sample_rate` into the block the page reads.
  void fill(int samples, double sample_rate);

 private:
  Speaker& speaker_;
  std::function<double()> now_s_;
  bool started_ = false;
  double next_s_ = 0;
  std::array<int16_t, block_samples> block_{};
};
