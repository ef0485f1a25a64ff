// The walkability stage: what blocks, known before the start is placed, since the start must
// be free. The tile layers' marks are read when Walls is made; MarkObjects adds the objects'
// and blocks the cells where nothing is drawn; NoteReach warns, once the start is known, when
// nobody can walk anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"
#include "content/tiled/walkability.h"

namespace tiled::convert {

struct Walls {
  Walls(const Map& map, const WalkRules& rules) : walk(map, rules) {}

  Walkability walk;
  size_t skippedShapes = 0;  // shown shape objects that mark nothing: left out of the world
  std::vector<std::string> warnings;  // one line each, for the notes
};

// The tiles of shown tile objects block where they stand, as do the tile objects of collision
// layers; shapes that mark walls block what they cover, hidden or not (a layer of marks is
// often hidden). Then every cell of the map with nothing drawn on it is blocked: no tile of a
// shown tile layer, no shown tile object's foot point, no opaque pixel of a shown image
// layer's picture over its centre. False with `error` when a shape is unusable or the shapes
// together are too much to fill.
bool MarkObjects(const Map& map, Walls& walls, std::string& error);

// A warning in `walls` when every cell of the map is blocked, else when no other cell can be
// reached from the Tiled cell (startX, startY) by the figures' eight steps over free cells.
void NoteReach(const Map& map, int32_t startX, int32_t startY, Walls& walls);

}  // namespace tiled::convert
