// Which cells of an isometric Tiled map a shape object covers, in Tiled's object coordinates:
// one cell is tileHeight pixels along each of the grid's axes, cell (x, y) spans
// [x, x + 1) x [y, y + 1) tiles and its centre is (x + 0.5, y + 0.5).
//
//   rectangles, ellipses (inscribed in the rectangle), polygons: the cells whose centres lie
//     inside. A centre exactly on a straight edge counts when the inside lies towards larger x
//     along the cell row (or, on an edge along the row, towards larger y), so shapes drawn on
//     the grid cover exactly their cells and two shapes sharing an edge never both cover a
//     cell. A centre exactly on an ellipse's outline counts. Polygons fill even-odd, as Tiled
//     draws them.
//   polylines: the cells each segment passes through. A segment running along a grid line
//     covers the cells on its larger side; one passing exactly through a corner covers
//     neither of the cells it only touches there.
//
// The rotation turns the shape about its position, clockwise on the screen as Tiled shows it.
// Work per shape is bounded by the rows of its bounding box that lie on the map, times the
// edges spanning each row (a polyline's segments: the cells they cross on the map), and the
// cells it covers there; cells outside the map are never reported.
#pragma once

#include <cstdint>
#include <functional>

#include "content/tiled/tiled_map.h"

namespace tiled {

struct CoverGrid {
  int32_t width = 0;  // cells
  int32_t height = 0;
  int32_t tileWidth = 0;  // screen pixels
  int32_t tileHeight = 0;
};

// What all shapes of a map may take to fill together, counting a cell or segment step as 1 and
// an edge crossing a row as 8 (it is also sorted): a small file of many shapes over a large
// map must not keep mapc busy for minutes. That is a second or so; it fills a 4096 x 4096 map
// 16 times over.
inline constexpr uint64_t kMaxCoverWork = uint64_t{1} << 28;
inline constexpr uint64_t kCrossingWork = 8;

enum class Cover {
  Done,
  Unusable,  // the position, size, rotation or points are not finite or lie absurdly far away
  TooMuch,   // `work` ran out: some cells may have been reported
};

// Calls `cover` for each cell of the grid the shape covers (a polyline's cell may come more
// than once), taking what it does from `work`. Points, text and tile objects cover nothing.
Cover CoverShape(const Object& object, const CoverGrid& grid, uint64_t& work,
                 const std::function<void(int32_t, int32_t)>& cover);

}  // namespace tiled
