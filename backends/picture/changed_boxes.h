#pragma once
// Which parts of the window a refresh changed, as a few rectangles: sending the window
// system only those is most of what showing a frame of play costs.
#include <span>

#include "backends/picture/picture.h"

constexpr int max_changed_boxes = 8;

// Boxes around the changed rows: each run of changed rows with the columns it spans, then
// neighbours joined where that adds little area, or the least, until at most
// max_changed_boxes remain. Returns how many boxes were written, top to bottom.
int box_changes(std::span<const ColumnSpan> rows, std::span<PictureRect, max_changed_boxes> boxes);

// The pixels of the area a box of the source picture reaches once scaled to it, with one
// pixel more on each side for the smooth scaling's blend, clipped to the area.
PictureRect box_in_area(const PictureRect& box, int source_width, int source_height,
                        const PictureRect& area);
