// Where the start goes when a Tiled map names none. The start cell lands on kStartTile, so
// Tiled's (x, y) becomes our (x + kStartTile.x - startX, kStartTile.y + startY - y): every
// cell of the map lies on the grid (no coordinate below 0) exactly when startX <= kStartTile.x
// and startY >= height - 1 - kStartTile.y, a corner of the map near its left corner on the
// screen that every map has.
#pragma once

#include <cstdint>
#include <functional>

namespace tiled {

struct StartCell {
  int32_t x = 0;
  int32_t y = 0;
  bool wholeMapOnGrid = false;
  bool onGround = false;
};

// In this order of preference, the cell nearest the map's centre (straight-line distance in
// cells; ties go to the first in row order) that is
//   free, with ground, keeping the whole map on the grid;
//   free, keeping the whole map on the grid (the map has no ground there);
//   free, with ground, anywhere;
// or else the centre.
StartCell PlaceStart(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& free,
                     const std::function<bool(int32_t, int32_t)>& ground);

}  // namespace tiled
