// A figure that stands on one tile of g_currentMap and walks tile by tile in eight
// directions, each step one run of its sprite's "walk" action. Its map object moves only when
// the step's run has ended.
#pragma once

#include <cstdint>
#include <memory>

#include "character/direction.h"
#include "character/path.h"
#include "character/path_finder.h"
#include "map/map.h"
#include "sprite/animation.h"

class Character {
 public:
  Character();
  // Destroys the Path; leaves the map object in the list. That object still refers to
  // `animation`, so the map must not be drawn after its characters are gone.
  ~Character() = default;
  Character(const Character&) = delete;
  Character& operator=(const Character&) = delete;

  // Inserts the character's figure at (x, y), which must lie in the grid.
  void Place(int32_t spriteId, int16_t x, int16_t y, int16_t z);
  // Once per frame: path following, then step completion, then (player only) camera follow.
  void Update();
  // Turns to d and starts a one-tile step when the neighbour is walkable. Ignored during a
  // step and for codes outside 0..7. Never touches the Path.
  void Walk(Direction d);
  // Searches from the character's tile (during a step, the tile the step began on). A search
  // without a result keeps a Path that still has steps.
  void RequestPath(int32_t targetX, int32_t targetY);

  Direction direction = 0;
  bool moving = false;
  bool drivesCamera = false;
  int32_t id = -1;
  Animation animation;
  Map::ObjectHandle mapObject;
  PathFinder pathFinder;
  std::unique_ptr<Path> path;
};
