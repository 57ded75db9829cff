#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "backends/picture/changed_boxes.h"

namespace {

struct Change {
  int first_row, last_row, first_column, last_column;
};

std::vector<ColumnSpan> rows_with(std::initializer_list<Change> changes) {
  std::vector<ColumnSpan> rows(200);
  for (const Change& c : changes) {
    for (int y = c.first_row; y <= c.last_row; ++y)
      rows[size_t(y)] = {c.first_column, c.last_column};
  }
  return rows;
}

bool covers(const PictureRect& box, int x, int y) {
  return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

// Every changed pixel lies in a box, there are never more than the maximum, and a typical
// frame of play (a shot, a bomb, the cannon) costs a small part of the picture.
TEST(ChangedBoxes, EveryChangeIsBoxedInFewSmallBoxes) {
  struct Case {
    const char* what;
    std::vector<ColumnSpan> rows;
    int most_boxes;
    int most_pixels;
  };
  std::vector<ColumnSpan> every_other_row(200);
  for (int y = 0; y < 200; y += 2) every_other_row[size_t(y)] = {y, y + 5};
  const Case cases[] = {
      {"nothing", rows_with({}), 0, 0},
      {"shot, bomb and cannon",
       rows_with({{30, 33, 100, 100}, {120, 123, 250, 251}, {185, 192, 150, 165}}), 3,
       4 * 1 + 4 * 2 + 8 * 16},
      {"two bits of one row band", rows_with({{50, 51, 10, 12}, {52, 53, 300, 305}}), 2,
       2 * 3 + 2 * 6},
      {"whole screen", rows_with({{0, 199, 0, 319}}), 1, 320 * 200},
      {"every other row", every_other_row, max_changed_boxes, 320 * 200},
  };
  for (const Case& c : cases) {
    std::array<PictureRect, max_changed_boxes> boxes;
    const int count = box_changes(c.rows, boxes);
    EXPECT_LE(count, c.most_boxes) << c.what;
    int pixels = 0;
    for (int i = 0; i < count; ++i) pixels += boxes[size_t(i)].width * boxes[size_t(i)].height;
    EXPECT_LE(pixels, c.most_pixels) << c.what;
    for (int y = 0; y < 200; ++y) {
      for (int x = c.rows[size_t(y)].first; x <= c.rows[size_t(y)].last; ++x) {
        bool boxed = false;
        for (int i = 0; i < count; ++i) boxed = boxed || covers(boxes[size_t(i)], x, y);
        ASSERT_TRUE(boxed) << c.what << ": " << x << "," << y;
      }
    }
  }
}

// A box in the window covers every window pixel the scaling reads the box's pixels for.
TEST(ChangedBoxes, ABoxInTheWindowCoversWhatItsPixelsScaleTo) {
  const PictureRect area{80, 0, 640, 480};
  const PictureRect one_pixel{100, 57, 1, 1};
  const PictureRect r = box_in_area(one_pixel, 320, 200, area);
  // Source pixel 100 spans window columns 200-201, row 57 spans rows 136.8-139.2.
  EXPECT_LE(r.x, area.x + 200);
  EXPECT_GE(r.x + r.width, area.x + 202);
  EXPECT_LE(r.y, 136);
  EXPECT_GE(r.y + r.height, 140);
  EXPECT_LE(r.width * r.height, 6 * 7);  // and not much more
  const PictureRect corner = box_in_area({319, 199, 1, 1}, 320, 200, area);
  EXPECT_EQ(corner.x + corner.width, area.x + area.width);  // clipped to the area
  EXPECT_EQ(corner.y + corner.height, area.y + area.height);
}

}  // namespace
