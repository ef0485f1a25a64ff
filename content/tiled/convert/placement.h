// The start stage: where the whole map lands on our grid, the grid itself with what blocks on
// it, and the start cell, which the map file names: --start, else the author's marker, else the
// cell start_placement.h picks.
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

// Every cell of the map on the grid, none cut off: Tiled's (x, y) on our (x, height - 1 - y).
// False with `error` when the map would not fit 16-bit tile coordinates.
bool ShiftMap(const Map& map, Shift& shift, std::string& error);

// The author's start marker, in this order: the first object (any object layer, hidden ones
// too, in Tiled's order) whose name is a start word (start_placement.h); the first whose type or
// class is; the first tile object whose tile marks the start; the first tile of a tile layer
// whose tile does (row by row, layer by layer).
struct StartMarker {
  bool found = false;
  int32_t x = 0;  // its Tiled cell
  int32_t y = 0;
  const Object* object = nullptr;  // the marking object; null for a tile layer's tile
  std::string what;                // for the note: `the object "player"`, `the tile of layer "x" ...`
};

// False with `error` when the marker lies outside the map.
bool FindStartMarker(const Map& map, StartMarker& marker, std::string& error);

// The start cell mapc's --start names, in the map's own cells.
struct GivenStart {
  bool given = false;
  int32_t x = 0;
  int32_t y = 0;
};

struct Placement {
  int32_t startX = 0;  // the Tiled cell the figures start on
  int32_t startY = 0;
  Shift shift;
  std::string note;  // where the start is and why
};

// The start: `given`, else `marker`, else the cell PickStart chooses, with `covered` telling
// the Tiled cells a figure would stand inside or behind a standing object. False with `error`
// when the given cell lies outside the map.
bool PlaceStart(const Map& map, const Walkability& walk, const Shift& shift, const GivenStart& given,
                const StartMarker& marker, const std::vector<uint8_t>& covered, Placement& placement,
                std::string& error);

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
