#pragma once
// The window's scaling done on the CPU, for renderers without a GPU: the picture enlarged by
// whole multiples with nearest neighbour, then scaled smoothly (two-tap linear, as a GPU
// samples) down to the area, in one pass that only blends where enlarged pixels meet.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "backends/picture/changed_boxes.h"

class SharpScaler {
 public:
  // Sets up for a source of source_width x source_height shown as width x height through
  // an enlargement of scale_x x scale_y. Allocates only when the sizes change.
  void prepare(int source_width, int source_height, int scale_x, int scale_y, int width,
               int height);
  // source: XRGB rows of source_width; out: rows of width, out_pitch pixels apart.
  void scale(const uint32_t* source, uint32_t* out, int out_pitch);
  // The same, but only the output rows that read a source row marked in source_dirty;
  // out keeps the rest. Returns the first and last output rows written (first > last: none).
  // source_columns, one a source row: where a marked row changed; the output beside what
  // those columns reach is kept too (where the columns are not blended across).
  std::pair<int, int> scale_dirty(const uint32_t* source, const std::vector<uint8_t>& source_dirty,
                                  uint32_t* out, int out_pitch,
                                  std::span<const ColumnSpan> source_columns = {});

 private:
  // One output pixel's two source samples along an axis: `first` and first + 1, the second
  // with weight/256.
  struct Tap {
    uint16_t first = 0;
    uint16_t weight = 0;
  };
  static void make_taps(std::vector<Tap>& taps, int source, int scale, int out);
  void scale_row(const uint32_t* source_row, uint32_t* out) const;  // blended columns
  // Plain columns only: the output columns that show source columns from to to.
  void scale_columns(const uint32_t* source_row, uint32_t* out, int from, int to) const;
  // A source row as scaled across: the source itself when the width is unchanged.
  const uint32_t* scaled_row(const uint32_t* source, int row, std::vector<uint32_t>& buffer) const;

  int source_width_ = 0, source_height_ = 0, scale_x_ = 0, scale_y_ = 0, width_ = 0, height_ = 0;
  std::vector<Tap> columns_, rows_;
  bool columns_plain_ = false;           // no column blends (the width is a whole multiple)
  bool columns_same_ = false;            // and no enlargement either: rows are used as they are
  bool columns_doubled_ = false;         // or each column exactly twice
  std::vector<uint32_t> upper_, lower_;  // the two source rows in use, scaled across
  std::vector<uint32_t> mixed_;          // plain columns: two source rows blended, unscaled
  const uint32_t* upper_pixels_ = nullptr;
  const uint32_t* lower_pixels_ = nullptr;
  int upper_row_ = -1, lower_row_ = -1;
};
