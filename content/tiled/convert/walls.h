// The walkability stage: what blocks, known before the start is placed, since the start must
// be free. The tile layers' marks are read when Walls is made; MarkObjects adds the objects'.
#pragma once

#include <cstddef>
#include <string>

#include "content/tiled/tiled_map.h"
#include "content/tiled/walkability.h"

namespace tiled::convert {

struct Walls {
  Walls(const Map& map, const WalkRules& rules) : walk(map, rules) {}

  Walkability walk;
  size_t skippedShapes = 0;  // shown shape objects that mark nothing: left out of the world
};

// The tiles of shown tile objects block where they stand; shapes that mark walls block what
// they cover, hidden or not (a layer of marks is often hidden). False with `error` when a
// shape is unusable or the shapes together are too much to fill.
bool MarkObjects(const Map& map, Walls& walls, std::string& error);

}  // namespace tiled::convert
