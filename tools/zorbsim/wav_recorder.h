#pragma once
// Records the speaker in machine time as a 48 kHz, mono, 16-bit WAV.
#include <cstdint>
#include <string>
#include <vector>

class Speaker;

// Writes mono 16-bit samples as a WAV at `rate` samples a second; throws std::runtime_error.
void write_mono_wav(const std::vector<int16_t>& samples, uint32_t rate, const std::string& path);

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
