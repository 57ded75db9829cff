#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "backends/picture/sharp_scaler.h"

namespace {

// Rescaling only the changed rows must give exactly what scaling the whole picture gives.
TEST(SharpScaler, ChangedRowsRescaledAloneMatchAWholeScale) {
  struct Size {
    int width, height, scale_x, scale_y;
  };
  for (Size out :
       {Size{640, 480, 2, 3}, Size{900, 675, 3, 4}, Size{320, 240, 1, 2}, Size{960, 600, 3, 3}}) {
    const int w = 320, h = 200;
    std::mt19937 random(out.width);
    std::vector<uint32_t> picture(size_t(w) * h);
    for (auto& p : picture) p = 0xFF000000u | (random() & 0xFFFFFF);
    SharpScaler scaler;
    scaler.prepare(w, h, out.scale_x, out.scale_y, out.width, out.height);
    std::vector<uint32_t> kept(size_t(out.width) * out.height);
    scaler.scale(picture.data(), kept.data(), out.width);

    std::vector<uint8_t> dirty(h, 0);
    for (int row : {0, 57, 58, 120, 199}) {
      dirty[size_t(row)] = 1;
      for (int x = 0; x < w; ++x)
        picture[size_t(row) * w + x] = 0xFF000000u | (random() & 0xFFFFFF);
    }
    const auto [first, last] = scaler.scale_dirty(picture.data(), dirty, kept.data(), out.width);
    std::vector<uint32_t> whole(kept.size());
    scaler.scale(picture.data(), whole.data(), out.width);
    EXPECT_EQ(kept, whole) << out.width << "x" << out.height;
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, out.height - 1);

    // A few pixels changed in a few rows, the columns given: the same again.
    std::vector<ColumnSpan> columns(h);
    std::fill(dirty.begin(), dirty.end(), 0);
    for (int row : {3, 4, 100, 161}) {
      dirty[size_t(row)] = 1;
      columns[size_t(row)] = {row % 7 + 40, row % 7 + 45};
      for (int x = columns[size_t(row)].first; x <= columns[size_t(row)].last; ++x)
        picture[size_t(row) * w + x] = 0xFF000000u | (random() & 0xFFFFFF);
    }
    columns[50] = {0, w - 1};  // a row not marked: its columns say nothing
    scaler.scale_dirty(picture.data(), dirty, kept.data(), out.width, columns);
    scaler.scale(picture.data(), whole.data(), out.width);
    EXPECT_EQ(kept, whole) << out.width << "x" << out.height << " by columns";

    const std::vector<uint8_t> clean(h, 0);
    const auto [none_first, none_last] =
        scaler.scale_dirty(picture.data(), clean, kept.data(), out.width);
    EXPECT_GT(none_first, none_last);  // nothing changed, nothing written
  }
}

// At twice the width and a whole multiple of the height, the picture is plain doubling.
TEST(SharpScaler, AWholeMultipleIsEachPixelRepeated) {
  const int w = 320, h = 200;
  std::mt19937 random(7);
  std::vector<uint32_t> picture(size_t(w) * h);
  for (auto& p : picture) p = 0xFF000000u | (random() & 0xFFFFFF);
  SharpScaler scaler;
  scaler.prepare(w, h, 2, 2, 2 * w, 2 * h);
  std::vector<uint32_t> out(size_t(4) * w * h);
  scaler.scale(picture.data(), out.data(), 2 * w);
  for (int y = 0; y < 2 * h; ++y) {
    for (int x = 0; x < 2 * w; ++x) {
      // Halving rounds down: output x 5, y 3 must equal source x 2, y 1.
      ASSERT_EQ(out[size_t(y) * 2 * w + x], picture[size_t(y / 2) * w + x / 2]) << x << "," << y;
    }
  }
}

// The usual window, twice as wide and 2.4 times as high: each pixel twice across, and down
// the rows of a threefold enlargement sampled linearly, as a graphics card would.
TEST(SharpScaler, TwiceAcrossIsRowsSampledLinearlyOnAThreefoldEnlargement) {
  const int w = 320, h = 200, out_w = 640, out_h = 480;
  std::mt19937 random(11);
  std::vector<uint32_t> picture(size_t(w) * h);
  for (auto& p : picture) p = 0xFF000000u | (random() & 0xFFFFFF);
  SharpScaler scaler;
  scaler.prepare(w, h, 2, 3, out_w, out_h);
  std::vector<uint32_t> out(size_t(out_w) * out_h);
  scaler.scale(picture.data(), out.data(), out_w);
  int blended_rows = 0;
  for (int y = 0; y < out_h; ++y) {
    // Where the centre of row y falls on the 600 rows of the enlarged picture.
    const double u = std::clamp((y + 0.5) * 600 / out_h - 0.5, 0.0, 599.0);
    const int a = int(u), b = std::min(a + 1, 599);
    const int weight = int(std::lround((u - a) * 256));
    const bool blended = a / 3 != b / 3 && weight > 0 && weight < 256;
    blended_rows += blended;
    const int upper = weight >= 256 ? b / 3 : a / 3;
    for (int x = 0; x < out_w; ++x) {
      const uint32_t p = picture[size_t(upper) * w + x / 2];
      uint32_t want = p;
      if (blended) {
        const uint32_t q = picture[size_t(upper + 1) * w + x / 2];
        want = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
          const uint32_t c = ((p >> shift & 0xFF) * uint32_t(256 - weight) +
                              (q >> shift & 0xFF) * uint32_t(weight)) >>
                             8;
          want |= c << shift;
        }
      }
      ASSERT_EQ(out[size_t(y) * out_w + x], want) << x << "," << y;
    }
  }
  EXPECT_GT(blended_rows, 100);  // the case blends
}

}  // namespace
