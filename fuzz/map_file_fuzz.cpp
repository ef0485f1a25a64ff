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
  FillSpriteList(map.Sprites());
  if (!map.Parse(data, size)) {
    FUZZ_CHECK(map.Tiles().empty() && map.StaticObjects().empty() && map.Objects().empty());
    FUZZ_CHECK(map.Width() == 0 && map.Height() == 0 && map.StaticCount() == 0);
    return 0;
  }
  FUZZ_CHECK(map.Tiles().size() == map.Height());
  for (const auto& row : map.Tiles()) {
    FUZZ_CHECK(row.size() == map.Width());
    for (const Tile& tile : row) {
      FUZZ_CHECK((tile.extraBytes == 0) == (tile.extra == nullptr));
      if (tile.extraBytes > 0) {
        volatile uint8_t last = tile.extra[tile.extraBytes - 1];
        (void)last;
      }
    }
  }
  FUZZ_CHECK(map.StaticCount() == static_cast<int32_t>(map.StaticObjects().size()));
  const int32_t sprites = map.Sprites().Count();
  for (const StaticObject& object : map.StaticObjects()) {
    FUZZ_CHECK(Terminated(object.actionName));
    FUZZ_CHECK(object.spriteIndex >= -1 && object.spriteIndex < sprites);
  }
  for (const DynamicObject& object : map.Objects()) {
    FUZZ_CHECK(Terminated(object.actionName));
    FUZZ_CHECK(object.spriteIndex >= -1 && object.spriteIndex < sprites);
    // Only the objects the file marks as looping have a clock, and it is the map's own.
    FUZZ_CHECK(object.animation == nullptr || (object.animation->looping && object.animation->running));
  }
  // Walkability around and just outside the grid must answer without reading outside it.
  for (int32_t y = -1; y <= map.Height() && y <= 64; ++y) {
    for (int32_t x = -1; x <= map.Width() && x <= 64; ++x) {
      if (map.IsWalkable(x, y, 0, 0)) FUZZ_CHECK(map.TileAt(x, y).blocked == 0);
    }
  }
  // The start the client uses lies in the grid, unless the grid has no such tile and the
  // built-in one stands.
  const TilePosition start = map.StartTile();
  FUZZ_CHECK((start.x == kStartTile.x && start.y == kStartTile.y) ||
             (start.x >= 0 && start.y >= 0 && start.x < map.Width() && start.y < map.Height()));
  map.AdvanceClocks();
  map.Clear();
  FUZZ_CHECK(!map.IsWalkable(0, 0, 0, 0));
  return 0;
}
