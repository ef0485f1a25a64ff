// What a global tile id and a tile object refer to: the tileset and tile, the flags we can
// draw, the Tiled cell an object stands on. Shared by the stages that read tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "content/tiled/tiled_map.h"

namespace tiled::convert {

// The tileset of a global id (flags cleared), or false.
bool Resolve(const Map& map, uint32_t gid, size_t& tileset, uint32_t& localId);

// A tileset holds the ids below its tile count, or, for image collections, the tiles it lists.
bool Holds(const Tileset& tileset, uint32_t localId);

// The tileset and tile of `gid`; false with `error` when the tile is rotated or no tileset
// holds it. `where` makes the message's prefix, only when there is something to say: building
// it for every tile costs the layer name's length times the tiles.
template <class Where>
bool CheckTile(const Map& map, uint32_t gid, const Where& where, size_t& tileset, uint32_t& localId,
               std::string& error) {
  if ((gid & (kFlipDiagonal | kRotateHexagonal)) != 0) {
    error = map.path + ": " + where() + " is rotated (flipped diagonally); rotated tiles are not supported, only "
                                      "horizontal and vertical flips";
    return false;
  }
  if (!Resolve(map, gid, tileset, localId) || !Holds(map.tilesets[tileset], localId)) {
    error = map.path + ": " + where() + " has tile id " + std::to_string(gid & kGidMask) + ", which no tileset holds";
    return false;
  }
  return true;
}

// The Tiled cell under a tile object's foot point (a point on a corner belongs to the tile
// above it); false when the position is unusable.
bool FootCell(const Map& map, const Object& object, int64_t& a, int64_t& b);

}  // namespace tiled::convert
