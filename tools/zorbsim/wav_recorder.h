#pragma once
// Records the speaker in machine time as a 48 kHz, mono, 16-bit WAV.
#include <cstdint>
#include <string>
#include <vector>

class Speaker;

class WavRecorder {
 public:
  static constexpr int sample_rate = 48000;
  // Renders every sample up to machine time now_s that is not rendered yet.
  void catch_up(Speaker& speaker, double now_s);
  void write(const std::string& path) const;  // throws std::runtime_error
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::vector<int16_t> samples_;
};
