#include "map/map.h"

Map::~Map() {
  // The grid and the objects go first; the sprite list and the list follow as members.
  Clear();
}

void Map::Clear() {
  tiles.clear();
  tiles.shrink_to_fit();
  staticObjects.clear();
  staticObjects.shrink_to_fit();
  staticCount = 0;
  objects.clear();
}
