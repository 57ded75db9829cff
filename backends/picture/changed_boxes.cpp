/*
 * Reduces the changed columns of each row to a few rectangles in two passes: consecutive changed
 * rows grow into runs, then the cheapest neighbouring runs are joined. Runs stay in top-to-bottom
 * order and never share a row, so only neighbours need comparing. A separate step scales a
 * finished box to window pixels.
 */
#include "backends/picture/changed_boxes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Joining costs less than another rectangle to send while it adds fewer source pixels
// than this (two rows of the graphics screen).
constexpr int64_t cheap_join_pixels = 640;

PictureRect joined(const PictureRect& a, const PictureRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width),
            y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

int64_t area_of(const PictureRect& r) { return int64_t(r.width) * r.height; }

// The unchanged pixels a join would add. Two 8 by 8 boxes in the same columns, 4 rows apart, cost
// 8 * 20 - 64 - 64 = 32.
int64_t join_cost(const PictureRect& a, const PictureRect& b) {
  return area_of(joined(a, b)) - area_of(a) - area_of(b);
}

}  // namespace

int box_changes(std::span<const ColumnSpan> rows, std::span<PictureRect, max_changed_boxes> boxes) {
  std::array<PictureRect, 256> runs;
  int count = 0;
  bool in_run = false;
  for (size_t y = 0; y < rows.size(); ++y) {
    const ColumnSpan& span = rows[y];
    // First past last marks an unchanged row, which ends the run.
    if (span.first > span.last) {
      in_run = false;
      continue;
    }
    const PictureRect row{span.first, int(y), span.last - span.first + 1, 1};
    // A row that changed somewhere else than the one above starts a box of its own.
    if (in_run && (count == int(runs.size()) ||
                   join_cost(runs[size_t(count - 1)], row) < cheap_join_pixels)) {
      runs[size_t(count - 1)] = joined(runs[size_t(count - 1)], row);
    } else if (count < int(runs.size())) {
      runs[size_t(count++)] = row;
      in_run = true;
    } else {
      // With all 256 runs used, later rows widen the last one, so no change is lost.
      runs[size_t(count - 1)] = joined(runs[size_t(count - 1)], row);
    }
  }
  for (;;) {
    if (count < 2) break;
    int best = 0;
    int64_t best_cost = join_cost(runs[0], runs[1]);
    for (int i = 1; i + 1 < count; ++i) {
      const int64_t cost = join_cost(runs[size_t(i)], runs[size_t(i + 1)]);
      if (cost < best_cost) {
        best = i;
        best_cost = cost;
      }
    }
    // Cheap joins go on even below the limit; above it the least costly pair is joined whatever it
    // adds.
    if (count <= max_changed_boxes && best_cost >= cheap_join_pixels) break;
    runs[size_t(best)] = joined(runs[size_t(best)], runs[size_t(best + 1)]);
    // Closes the gap left by the absorbed run, keeping the order.
    std::copy(runs.begin() + best + 2, runs.begin() + count, runs.begin() + best + 1);
    --count;
  }
  std::copy(runs.begin(), runs.begin() + count, boxes.begin());
  return count;
}

// Starts round down and ends round up, so partly covered pixels count. From 320 to 640 wide,
// columns 10 to 14 give 20 to 30, widened to 19 to 31, end exclusive. Source sizes must not be
// zero.
PictureRect box_in_area(const PictureRect& box, int source_width, int source_height,
                        const PictureRect& area) {
  auto first = [](int at, int source, int out) {
    return std::max(0, int(int64_t(at) * out / source) - 1);
  };
  auto end = [](int at, int source, int out) {
    return std::min(out, int((int64_t(at) * out + source - 1) / source) + 1);
  };
  const int x0 = first(box.x, source_width, area.width),
            x1 = end(box.x + box.width, source_width, area.width);
  const int y0 = first(box.y, source_height, area.height),
            y1 = end(box.y + box.height, source_height, area.height);
  return {area.x + x0, area.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
