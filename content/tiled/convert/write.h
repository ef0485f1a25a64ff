// The write stage: the map file from the grid and the scenery, and every file and note the
// earlier stages made, in the order the user gets them.
#pragma once

#include <cstdint>
#include <vector>

#include "content/tiled/convert/accept.h"
#include "content/tiled/convert/placement.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/convert/sprites.h"
#include "content/tiled/convert/walls.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/tiled_map.h"

namespace tiled::convert {

// "map_01.map" (its dynamic objects in the order of `scenery.placed`), the walker's file, then
// the sprite files and the sprite list.
Conversion Write(const Map& map, const Scale& scale, const Walls& walls, const Placement& placement, Grid grid,
                 Scenery scenery, const std::vector<uint8_t>& walker, Sprites sprites);

}  // namespace tiled::convert
