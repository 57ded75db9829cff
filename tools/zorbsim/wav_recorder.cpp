/*
 * Grows one sample buffer in step with machine time and saves it as a WAV. The buffer's length
 * doubles as the clock, so each catch_up resumes where the last one ended.
 */
#include "zorbsim/wav_recorder.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "devices/speaker.h"

void WavRecorder::catch_up(Speaker& speaker, double now_s) {
  // A time of 0.5 s gives a target of 24000 samples; an equal or earlier time adds nothing.
  const size_t target = size_t(std::floor(now_s * sample_rate));
  if (target <= samples_.size()) return;
  const size_t start = samples_.size();
  samples_.resize(target);
  speaker.render(double(start) / sample_rate, sample_rate,
                 std::span<int16_t>(samples_).subspan(start));
}

void write_mono_wav(const std::vector<int16_t>& samples, uint32_t rate, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t data_bytes = uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  // The 36 bytes are WAVE (4), the fmt chunk (8 + 16) and the data chunk's header (8).
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(data_bytes));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WavRecorder::write(const std::string& path) const {
  write_mono_wav(samples_, sample_rate, path);
}
