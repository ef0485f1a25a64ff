#include "app/world_reload.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "app/globals.h"
#include "app/world_setup.h"
#include "character/player_character.h"
#include "fileio/start_tile.h"
#include "map/map.h"

namespace {

bool Free(const Map& map, int32_t x, int32_t y) { return map.TileAt(x, y).blocked == 0; }

// A figure as it stood before the reload, to be placed again on the new map.
struct Figure {
  Character* character;
  int32_t spriteId;
  int32_t x;
  int32_t y;
};

Figure Remember(const Map& map, Character& character) {
  const DynamicObject& object = *character.mapObject;
  const int32_t index = object.spriteIndex;
  const int32_t spriteId = index >= 0 && index < map.Sprites().Count() ? map.Sprites().Entry(index).spriteId
                                                                        : kWalkerSpriteId;
  return {&character, spriteId, object.x, object.y};
}

// The character as Place expects it: at rest, no path, its clock free of the old sprites.
void PlaceAgain(const Figure& figure, TileXY tile) {
  Character& character = *figure.character;
  character.path.reset();
  character.moving = false;
  character.animation.Stop();
  character.animation.timing = nullptr;  // the old sprite's frames are freed with it
  character.animation.attachPending = true;
  character.pathFinder = PathFinder{};
  character.Place(figure.spriteId, static_cast<int16_t>(tile.x), static_cast<int16_t>(tile.y), /*z=*/0);
}

const char* Reason(WorldSetup result) {
  switch (result) {
    case WorldSetup::kNoSpriteList:
      return "SpriteList.txt cannot be read";
    case WorldSetup::kSpritesRefused:
      return "the sprites were refused";
    case WorldSetup::kNoMap:
      return "map_01.map cannot be read or is not a map file";
    case WorldSetup::kDone:
      break;
  }
  return "";
}

}  // namespace

TileXY NearestFreeTile(const Map& map, int32_t x, int32_t y) {
  const int32_t width = map.Width();
  const int32_t height = map.Height();
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  if (Free(map, x, y)) return {x, y};
  const int32_t most = std::max(width, height);
  for (int32_t ring = 1; ring < most; ++ring) {
    bool found = false;
    TileXY best;
    int64_t bestDistance = 0;
    const auto consider = [&](int32_t tx, int32_t ty) {
      if (tx < 0 || tx >= width || ty < 0 || ty >= height || !Free(map, tx, ty)) return;
      const int64_t dx = tx - x;
      const int64_t dy = ty - y;
      const int64_t distance = dx * dx + dy * dy;
      if (!found || distance < bestDistance) {
        found = true;
        best = {tx, ty};
        bestDistance = distance;
      }
    };
    // Row by row, so that among equals the first in row order stays.
    for (int32_t ty = y - ring; ty <= y + ring; ++ty) {
      if (ty == y - ring || ty == y + ring) {
        for (int32_t tx = x - ring; tx <= x + ring; ++tx) consider(tx, ty);
      } else {
        consider(x - ring, ty);
        consider(x + ring, ty);
      }
    }
    if (found) return best;
  }
  return {x, y};
}

bool ReloadWorld(std::string& error) {
  std::unique_ptr<Map> fresh(new (std::nothrow) Map());
  if (fresh == nullptr) {
    error = "out of memory";
    return false;
  }
  if (const WorldSetup loaded = LoadWorld(*fresh); loaded != WorldSetup::kDone) {
    error = Reason(loaded);
    return false;
  }
  if (fresh->Width() == 0 || fresh->Height() == 0) {
    error = "map_01.map has no tile";
    return false;
  }

  // Where the figures stand, read before their map goes. A world without figures (a tool's)
  // gets none.
  std::vector<Figure> figures;
  if (g_player.mapObject != Map::ObjectHandle{}) {
    figures.push_back(Remember(g_map, g_player));
    for (const std::unique_ptr<Character>& other : g_player.others) figures.push_back(Remember(g_map, *other));
  }
  MapCamera camera = g_map.Camera();

  g_map.Swap(*fresh);
  for (const Figure& figure : figures) {
    const TileXY tile = NearestFreeTile(g_map, figure.x, figure.y);
    if (figure.character == &g_player && (tile.x != figure.x || tile.y != figure.y)) {
      // The view stays on the player.
      camera.x += tile.x - figure.x;
      camera.y += tile.y - figure.y;
    }
    PlaceAgain(figure, tile);
  }
  // A step under way has ended: the view rests on its tile.
  camera.scrollX = 0;
  camera.scrollY = 0;
  g_map.SetCamera(camera);
  // The old map, its objects and its sprites go only now that nothing refers to them.
  fresh.reset();
  return true;
}
