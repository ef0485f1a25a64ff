// The start stage: which Tiled tile becomes our kStartTile, and so where the whole map lands
// on our grid, and the grid itself with what blocks on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/map_writer.h"
#include "content/tiled/tiled_map.h"
#include "content/tiled/walkability.h"

namespace tiled::convert {

// Tiled's tile (x, y) is our (x + shift.x, shift.y - y).
struct Shift {
  int64_t x = 0;
  int64_t y = 0;
};

struct Placement {
  int32_t startX = 0;  // the Tiled tile that becomes kStartTile
  int32_t startY = 0;
  Shift shift;
  std::string note;  // where the start came from
};

// The point object "start", else the free cell PlaceStart picks. False with `error` when the
// start object lies outside the map, or when the map would not fit 16-bit tile coordinates.
bool PlaceMap(const Map& map, const Walkability& walk, Placement& placement, std::string& error);

struct Grid {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<MapFileTile> tiles;  // row by row
  std::vector<std::string> notes;  // its size and shift, and the tiles that fell off it
};

// From (0, 0) to the far side of the Tiled map: only the Tiled map's own cells are open, those
// its walkability leaves free.
Grid LayGrid(const Map& map, const Walkability& walk, const Shift& shift);

}  // namespace tiled::convert
