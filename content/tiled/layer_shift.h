// Where a layer's offset puts its cells. Tiled's isometric grid maps one step along x to
// (tileWidth / 2, tileHeight / 2) on the screen and one along y to (-tileWidth / 2,
// tileHeight / 2), so an offset that is a whole number of such steps draws every tile of the
// layer exactly over another cell of the grid: a layer offset by (0, -tileHeight) is drawn one
// cell up, over the cell (x - 1, y - 1).
//
// Vertical offsets are height: a layer lifted by k x tileHeight shows ground k levels up, and
// its tiles are walked on and stand on the cell they are drawn over, while they keep the depth
// of the ground beneath them (the row of their own cell), so that an upper level is drawn over
// the level it rests on, as Tiled draws a later layer over an earlier one. Horizontal offsets
// move tiles along the ground. An offset that is not a whole number of cells is drawn where
// Tiled draws it and rounded to the nearest cell for the rest (the converter warns).
#pragma once

#include <cstdint>

#include "content/tiled/tiled_map.h"

namespace tiled {

struct CellShift {
  int32_t dx = 0;  // the cell (x + dx, y + dy) is the one the layer's tile (x, y) is drawn over
  int32_t dy = 0;
  double restX = 0;  // what of the offset remains in screen pixels once the cells are moved
  double restY = 0;
  bool whole = true;  // the rest is below half a pixel
  // Levels lifted: dx and dy both -k for a layer lifted straight up by k cells, else 0.
  int32_t Lift() const { return dx == dy && dx < 0 ? -dx : 0; }
};

// `layer`'s offset (groups' included) on `map`'s grid; no shift for a map without a tile size.
CellShift LayerCellShift(const Map& map, const Layer& layer);

}  // namespace tiled
