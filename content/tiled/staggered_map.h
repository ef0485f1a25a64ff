// Staggered maps: the same diamond grid as an isometric map, indexed in zig-zag rows (stagger
// axis y) or columns (axis x). Re-indexed onto the diamond grid, they convert as isometric maps.
#pragma once

#include <string>

#include "content/tiled/tiled_map.h"

namespace tiled {

// Whether a staggered map's stagger is known and its diamond grid small enough, from its header
// alone, so that a map that cannot convert is refused before its layers are read. Other maps pass.
bool CheckStaggeredMap(const Map& map, std::string& error);

// Makes a staggered `map` isometric: each tile layer's cells move to their diamond-grid
// coordinates (the grid's corners that the staggered map does not cover stay empty and are
// marked off the map), objects and image layers move to the same place on the picture, and tile
// objects keep Tiled's bottom-left default alignment for staggered maps. Other maps are left
// alone. False with `error` on an unknown stagger axis or index, or a grid too large.
bool UnstaggerMap(Map& map, std::string& error);

}  // namespace tiled
