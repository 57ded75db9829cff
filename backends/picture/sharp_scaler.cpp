#include "backends/picture/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// a * (256 - w) + b * w, per 8-bit channel of two XRGB pixels; without branches, so the
// compiler can do a row of them at once.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8;
  uint32_t g = ((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8;
  return 0xFF000000u | (rb & 0xFF00FF) | (g & 0x00FF00);
}

// A row of blend(a[x], b[x], w), as above.
void blend_rows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel in 16 bits: 255 * 256 fits, so nothing carries.
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xFF000000u));
  const __m128i wb = _mm_set1_epi16(short(w)), wa = _mm_set1_epi16(short(256 - w));
  for (; x + 4 <= width; x += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    auto half = [&](__m128i ca, __m128i cb) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(ca, wa), _mm_mullo_epi16(cb, wb)), 8);
    };
    const __m128i low = half(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
    const __m128i high = half(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_or_si128(_mm_packus_epi16(low, high), opaque));
  }
#endif
  for (; x < width; ++x) out[x] = blend(a[x], b[x], w);
}

// Each pixel of a row twice.
void double_row(const uint32_t* source, uint32_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= width; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(p, p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4), _mm_unpackhi_epi32(p, p));
  }
#endif
  for (; x < width; ++x) out[2 * x] = out[2 * x + 1] = source[x];
}

}  // namespace

void SharpScaler::make_taps(std::vector<Tap>& taps, int source, int scale, int out) {
  const int big = source * scale;
  taps.resize(size_t(out));
  for (int j = 0; j < out; ++j) {
    // The centre of output pixel j on the enlarged picture, as linear sampling places it.
    double u = std::clamp((j + 0.5) * big / out - 0.5, 0.0, double(big - 1));
    int a = int(std::floor(u));
    int b = std::min(a + 1, big - 1);
    int weight = int(std::lround((u - a) * 256));
    // Both samples inside one enlarged pixel: no blend at all, which is most of them.
    if (a / scale == b / scale || weight == 0) {
      taps[size_t(j)] = {uint16_t(a / scale), 0};
    } else if (weight >= 256) {
      taps[size_t(j)] = {uint16_t(b / scale), 0};
    } else {
      taps[size_t(j)] = {uint16_t(a / scale), uint16_t(weight)};
    }
  }
}

void SharpScaler::prepare(int source_width, int source_height, int scale_x, int scale_y, int width,
                          int height) {
  if (source_width == source_width_ && source_height == source_height_ && scale_x == scale_x_ &&
      scale_y == scale_y_ && width == width_ && height == height_) {
    return;
  }
  source_width_ = source_width;
  source_height_ = source_height;
  scale_x_ = scale_x;
  scale_y_ = scale_y;
  width_ = width;
  height_ = height;
  make_taps(columns_, source_width, scale_x, width);
  make_taps(rows_, source_height, scale_y, height);
  columns_plain_ =
      std::all_of(columns_.begin(), columns_.end(), [](const Tap& t) { return t.weight == 0; });
  columns_same_ = columns_plain_ && width == source_width;
  columns_doubled_ = columns_plain_ && width == 2 * source_width;
  upper_.assign(size_t(width), 0);
  lower_.assign(size_t(width), 0);
  mixed_.assign(size_t(source_width), 0);
}

void SharpScaler::scale_row(const uint32_t* source_row, uint32_t* out) const {
  for (int x = 0; x < width_; ++x) {
    const Tap& tap = columns_[size_t(x)];
    out[x] = tap.weight ? blend(source_row[tap.first], source_row[tap.first + 1], tap.weight)
                        : source_row[tap.first];
  }
}

const uint32_t* SharpScaler::scaled_row(const uint32_t* source, int row,
                                        std::vector<uint32_t>& buffer) const {
  const uint32_t* pixels = source + size_t(row) * size_t(source_width_);
  scale_row(pixels, buffer.data());
  return buffer.data();
}

void SharpScaler::scale_columns(const uint32_t* source_row, uint32_t* out, int from, int to) const {
  const int count = to - from + 1;
  if (columns_same_) {
    std::copy(source_row + from, source_row + from + count, out + from);
  } else if (columns_doubled_) {
    double_row(source_row + from, out + 2 * from, count);
  } else {
    // The output columns that show source columns from to to, in order.
    auto at_or_after = [this](int column) {
      return int(std::partition_point(columns_.begin(), columns_.end(),
                                      [column](const Tap& t) { return t.first < column; }) -
                 columns_.begin());
    };
    for (int x = at_or_after(from), end = at_or_after(to + 1); x < end; ++x)
      out[x] = source_row[columns_[size_t(x)].first];
  }
}

void SharpScaler::scale(const uint32_t* source, uint32_t* out, int out_pitch) {
  scale_dirty(source, {}, out, out_pitch);
}

std::pair<int, int> SharpScaler::scale_dirty(const uint32_t* source,
                                             const std::vector<uint8_t>& source_dirty,
                                             uint32_t* out, int out_pitch,
                                             std::span<const ColumnSpan> source_columns) {
  const bool all = source_dirty.empty();
  int written_first = height_, written_last = -1;
  if (columns_plain_) {
    // Across, each output pixel is one source pixel: blending the two source rows first
    // gives the same pixels for a fraction of the blends, written straight into the rows,
    // and only where the source columns changed.
    const bool spans = !all && !source_columns.empty();
    for (int y = 0; y < height_; ++y) {
      const Tap& tap = rows_[size_t(y)];
      const size_t first = tap.first, second = first + 1;
      if (!all && !source_dirty[first] && (!tap.weight || !source_dirty[second])) continue;
      written_first = std::min(written_first, y);
      written_last = y;
      int from = 0, to = source_width_ - 1;
      if (spans) {
        ColumnSpan changed = source_dirty[first] ? source_columns[first] : ColumnSpan{};
        if (tap.weight && source_dirty[second]) {
          const ColumnSpan& below = source_columns[second];
          changed = changed.first > changed.last ? below
                                                 : ColumnSpan{std::min(changed.first, below.first),
                                                              std::max(changed.last, below.last)};
        }
        if (changed.first <= changed.last) {
          from = std::max(0, changed.first);
          to = std::min(source_width_ - 1, changed.last);
        }
      }
      const uint32_t* upper = source + first * size_t(source_width_);
      uint32_t* line = out + size_t(y) * size_t(out_pitch);
      if (!tap.weight) {
        scale_columns(upper, line, from, to);
        continue;
      }
      const uint32_t* lower = upper + source_width_;
      blend_rows(upper + from, lower + from, tap.weight, mixed_.data() + from, to - from + 1);
      scale_columns(mixed_.data(), line, from, to);
    }
    return {written_first, written_last};
  }
  upper_row_ = lower_row_ = -1;
  for (int y = 0; y < height_; ++y) {
    const Tap& tap = rows_[size_t(y)];
    const int first = tap.first, second = tap.weight ? tap.first + 1 : -1;
    // During play a frame changes a few rows (the shot, the bombs, the cannon): the rest of
    // the picture is already scaled.
    if (!all && !source_dirty[size_t(first)] && (second < 0 || !source_dirty[size_t(second)]))
      continue;
    written_first = std::min(written_first, y);
    written_last = y;
    // Successive output rows share source rows: keep the two scaled rows in use.
    if (upper_row_ != first) {
      if (lower_row_ == first) {
        std::swap(upper_, lower_);
        std::swap(upper_pixels_, lower_pixels_);
        std::swap(upper_row_, lower_row_);
      } else {
        upper_pixels_ = scaled_row(source, first, upper_);
        upper_row_ = first;
      }
    }
    uint32_t* line = out + size_t(y) * size_t(out_pitch);
    if (second < 0) {
      std::copy(upper_pixels_, upper_pixels_ + width_, line);
      continue;
    }
    if (lower_row_ != second) {
      lower_pixels_ = scaled_row(source, second, lower_);
      lower_row_ = second;
    }
    blend_rows(upper_pixels_, lower_pixels_, tap.weight, line, width_);
  }
  return {written_first, written_last};
}
