#include "backends/picture/display_changes.h"

#include <algorithm>
#include <cstring>

DisplayChanges::DisplayChanges() : snapshot_(std::make_unique<Snapshot>()) {}

namespace {

// The display's cells and colours are plain bytes: compare them as such.
template <typename T, size_t N>
bool same(const std::array<T, N>& a, const std::array<T, N>& b) {
  return std::memcmp(a.data(), b.data(), sizeof(T) * N) == 0;
}

// The first and last columns at which two rows differ.
ColumnSpan columns_changed(const uint8_t* before, const uint8_t* now) {
  int first = 0, last = screen_width - 1;
  while (first <= last && before[first] == now[first]) ++first;
  while (last > first && before[last] == now[last]) --last;
  return {first, first <= last ? last : -1};
}

}  // namespace

bool DisplayChanges::look(const Display& display, bool cursor_on) {
  Snapshot& s = *snapshot_;
  bool changed = !looked_ || s.mode != display.mode();
  looked_ = true;
  s.mode = display.mode();
  if (s.mode == VideoMode::graphics) {
    // Row by row, so that a frame that moved a shot converts and scales a few rows only.
    const bool whole = changed || !same(s.dac, display.dac());
    dirty_rows_.assign(screen_height, whole ? 1 : 0);
    for (int y = 0; y < screen_height; ++y) {
      const uint8_t* now = display.pixels().data() + y * screen_width;
      uint8_t* before = s.pixels.data() + y * screen_width;
      ColumnSpan& span = changed_columns_[size_t(y)];
      if (whole) {
        span = {0, screen_width - 1};
      } else {
        span = std::memcmp(now, before, screen_width) != 0 ? columns_changed(before, now)
                                                           : ColumnSpan{};
      }
      if (span.first <= span.last) {
        std::memcpy(before, now, screen_width);
        dirty_rows_[size_t(y)] = 1;
        changed = true;
      }
    }
    s.dac = display.dac();
    changed = changed || whole;
  } else {
    changed = look_at_text(display, cursor_on, changed) || changed;
  }
  return changed;
}

bool DisplayChanges::look_at_text(const Display& display, bool cursor_on, bool whole) {
  Snapshot& s = *snapshot_;
  constexpr int cell_width = 8, cell_height = 16;
  // A blink or a typed character redraws its text row, not the screen.
  dirty_rows_.assign(size_t(text_rows * cell_height), 0);
  bool changed = false;
  auto mark = [&](int row, int first_column, int last_column) {
    for (int line = row * cell_height; line < (row + 1) * cell_height; ++line) {
      ColumnSpan& span = changed_columns_[size_t(line)];
      if (!dirty_rows_[size_t(line)])
        span = {first_column * cell_width, (last_column + 1) * cell_width - 1};
      span.first = std::min(span.first, first_column * cell_width);
      span.last = std::max(span.last, (last_column + 1) * cell_width - 1);
      dirty_rows_[size_t(line)] = 1;
    }
    changed = true;
  };
  for (int row = 0; row < text_rows; ++row) {
    const TextCell* now = display.cells().data() + row * text_columns;
    const TextCell* before = s.cells.data() + row * text_columns;
    int first = 0, last = text_columns - 1;
    if (!whole) {
      while (first <= last && std::memcmp(&now[first], &before[first], sizeof(TextCell)) == 0)
        ++first;
      while (last > first && std::memcmp(&now[last], &before[last], sizeof(TextCell)) == 0) --last;
    }
    if (first <= last) mark(row, first, last);
  }
  const bool cursor_moved =
      s.cursor_row != display.cursor_row() || s.cursor_column != display.cursor_column();
  if (!whole && (s.cursor_on != cursor_on || cursor_moved)) {
    // Where the cursor was and where it is; a cursor off the screen shows nowhere.
    auto mark_cursor = [&](int row, int column) {
      if (row >= 0 && row < text_rows && column >= 0 && column < text_columns)
        mark(row, column, column);
    };
    mark_cursor(s.cursor_row, s.cursor_column);
    mark_cursor(display.cursor_row(), display.cursor_column());
  }
  s.cells = display.cells();
  s.cursor_on = cursor_on;
  s.cursor_row = display.cursor_row();
  s.cursor_column = display.cursor_column();
  if (whole) dirty_rows_.clear();  // a new mode: the picture is drawn whole
  return changed || whole;
}
