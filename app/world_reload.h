// Replacing the running world with the data folder's files as they are now, between two
// frames, on the window's thread: after the user saved a map that the client watches.
#pragma once

#include <cstdint>
#include <string>

class Map;

// Loads the world files into a new map with the start-up's own LoadWorld and, only when that
// succeeded, swaps it into g_map and frees the old map and its sprites. The figures keep their
// tiles (a tile now blocked or off the grid gives way to the nearest free one, see
// NearestFreeTile), a step under way or a path being followed ends, the camera keeps its tile
// (moved with the player when the player had to move), and the text box is not touched. False
// with a one-line reason, the running world unchanged, when the new files cannot be loaded
// (the loaders report their own failures as at start-up) or the new map has no tile.
bool ReloadWorld(std::string& error);

struct TileXY {
  int32_t x = 0;
  int32_t y = 0;
};

// The free tile of `map` nearest (x, y) in steps (rings of the eight neighbours), the one
// nearest in a straight line among those of a ring, then the first in row order; (x, y) itself
// when it lies in the grid and is free. A position off the grid is first brought to its
// nearest tile. When no tile is free, that tile. The map has at least one tile.
TileXY NearestFreeTile(const Map& map, int32_t x, int32_t y);
