// The part of start-up that decides what the first frame shows: the sprite list and the map
// read onto the globals, then the camera and the two figures on the start tile. The client's
// Initialize runs it, and so does mapshot, so that mapshot's picture of the client's first
// frame cannot drift from the client's own.
#pragma once

#include <functional>

class Map;

// How far SetUpWorld got.
enum class WorldSetup {
  kDone,
  kNoSpriteList,     // "SpriteList.txt" could not be read
  kSpritesRefused,   // WorldSetupSteps::checkSprites said no
  kNoMap,            // "map_01.map" could not be read or parsed
};

struct WorldSetupSteps {
  // Runs once the sprite list is read and before the map is (the map takes its sprite indices
  // from the list); false stops the set-up there. The client checks nothing.
  std::function<bool()> checkSprites;
  bool placeFigures = true;
};

// Reads "SpriteList.txt" and "map_01.map" from the working folder into `map`, freshly
// constructed: everything a map needs before it can be shown. Start-up runs it on g_map, and
// reloading the world on the map that is to replace g_map, so whatever a loaded map needs
// belongs here and both get it.
WorldSetup LoadWorld(Map& map, const WorldSetupSteps& steps = {});

// LoadWorld on g_map, then makes g_map the
// map the characters walk on and, with `placeFigures`, puts the camera, the player and a second
// figure on the map's start tile (Map::StartTile: the file's own, else kStartTile). The
// loaders report their own failures (ErrLog.txt, a message box).
WorldSetup SetUpWorld(const WorldSetupSteps& steps = {});
