/*
 * Turns a global id into a tileset index and local id, and an object's position into the cell
 * under its foot.
 */
#include "content/tiled/convert/tile_refs.h"

#include <cmath>

namespace tiled::convert {

bool Resolve(const Map& map, uint32_t gid, size_t& tileset, uint32_t& localId) {
  const uint32_t id = gid & kGidMask;
  // Searched backwards so that, with tilesets in ascending firstGid order, the nearest one below
  // wins: with 1 and 101, id 150 gives local id 49.
  for (size_t i = map.tilesets.size(); i-- > 0;) {
    if (map.tilesets[i].firstGid <= id && map.tilesets[i].firstGid != 0) {
      tileset = i;
      localId = id - map.tilesets[i].firstGid;
      return true;
    }
  }
  return false;
}

bool Holds(const Tileset& tileset, uint32_t localId) {
  if (tileset.imagePath.empty()) {
    const auto it = tileset.tiles.find(localId);
    return it != tileset.tiles.end() && !it->second.imagePath.empty();
  }
  // A count of 0 or less accepts any local id.
  return tileset.tileCount <= 0 || localId < static_cast<uint32_t>(tileset.tileCount);
}

bool FootCell(const Map& map, const Object& object, int64_t& a, int64_t& b) {
  const double fx = object.x / map.tileHeight;
  const double fy = object.y / map.tileHeight;
  if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e6 || std::fabs(fy) > 1e6) return false;
  // Ceil less one puts 3.2 in cell 3 but exactly 3.0 in cell 2.
  a = static_cast<int64_t>(std::ceil(fx)) - 1;
  b = static_cast<int64_t>(std::ceil(fy)) - 1;
  return true;
}

}  // namespace tiled::convert
