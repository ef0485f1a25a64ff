// Arbitrary bytes as a map file: Map::Parse must refuse them and leave the map as it was, or
// load a map whose grid, records and names agree with their sizes.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_entry.h"
#include "map/map.h"

namespace {

// Sprite ids a map may name; sprite files are never read here.
void FillSpriteList(SpriteList& list) {
  for (int32_t id : {1, 2, 3, 4, 2, -1}) {
    SpriteListEntry entry;
    entry.spriteId = id;
    list.Append(std::move(entry));
  }
}

bool Terminated(const char (&name)[33]) { return std::memchr(name, 0, sizeof name) != nullptr; }

}  // namespace

CLIENT_FUZZ_TARGET(FuzzMapFile) {
  Map map;
  FillSpriteList(map.spriteList);
  if (!map.Parse(data, size)) {
    FUZZ_CHECK(map.tiles.empty() && map.staticObjects.empty() && map.objects.empty());
    FUZZ_CHECK(map.width == 0 && map.height == 0 && map.staticCount == 0);
    return 0;
  }
  FUZZ_CHECK(map.tiles.size() == map.height);
  for (const auto& row : map.tiles) {
    FUZZ_CHECK(row.size() == map.width);
    for (const Tile& tile : row) {
      FUZZ_CHECK((tile.extraBytes == 0) == (tile.extra == nullptr));
      if (tile.extraBytes > 0) {
        volatile uint8_t last = tile.extra[tile.extraBytes - 1];
        (void)last;
      }
    }
  }
  FUZZ_CHECK(map.staticCount == static_cast<int32_t>(map.staticObjects.size()));
  const int32_t sprites = map.spriteList.Count();
  for (const StaticObject& object : map.staticObjects) {
    FUZZ_CHECK(Terminated(object.actionName));
    FUZZ_CHECK(object.spriteIndex >= -1 && object.spriteIndex < sprites);
  }
  for (const DynamicObject& object : map.objects) {
    FUZZ_CHECK(Terminated(object.actionName));
    FUZZ_CHECK(object.spriteIndex >= -1 && object.spriteIndex < sprites);
    FUZZ_CHECK(object.animation == nullptr);
  }
  // Walkability around and just outside the grid must answer without reading outside it.
  for (int32_t y = -1; y <= map.height && y <= 64; ++y) {
    for (int32_t x = -1; x <= map.width && x <= 64; ++x) {
      if (map.IsWalkable(x, y, 0, 0)) FUZZ_CHECK(map.tiles[y][x].blocked == 0);
    }
  }
  map.Clear();
  FUZZ_CHECK(!map.IsWalkable(0, 0, 0, 0));
  return 0;
}
