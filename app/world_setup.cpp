#include "app/world_setup.h"

#include "app/globals.h"
#include "character/map_refs.h"
#include "character/player_character.h"
#include "fileio/start_tile.h"
#include "map/map.h"

WorldSetup LoadWorld(Map& map, const WorldSetupSteps& steps) {
  // The map turns its sprite ids into list indices, so the list is read first.
  if (!map.Sprites().Load("SpriteList.txt")) return WorldSetup::kNoSpriteList;
  if (steps.checkSprites && !steps.checkSprites()) return WorldSetup::kSpritesRefused;
  if (!map.Load("map_01.map")) return WorldSetup::kNoMap;
  return WorldSetup::kDone;
}

WorldSetup SetUpWorld(const WorldSetupSteps& steps) {
  if (const WorldSetup loaded = LoadWorld(g_map, steps); loaded != WorldSetup::kDone) return loaded;
  g_currentMap = &g_map;
  g_pathMap = &g_map;
  if (steps.placeFigures) {
    // The map file's own start, or kStartTile.
    const TilePosition start = g_map.StartTile();
    MapCamera camera = g_map.Camera();
    camera.x = start.x;
    camera.y = start.y;
    g_map.SetCamera(camera);
    g_player.PlacePlayer(kWalkerSpriteId, start.x, start.y);
    // A second figure on the player's own tile: characters never block one another.
    g_player.AddCharacter(kWalkerSpriteId, start.x, start.y, /*id=*/0);
  }
  return WorldSetup::kDone;
}
