#include "map/map.h"

Map::~Map() {
  // The grid and the objects go first; the sprite list and the list follow as members.
  Clear();
}

void Map::Clear() {
  // No size may outlive its grid: the walkability test and the path finder index by it.
  width = 0;
  height = 0;
  tiles.clear();
  tiles.shrink_to_fit();
  staticObjects.clear();
  staticObjects.shrink_to_fit();
  staticCount = 0;
  objects.clear();
  drawIndex_.Invalidate();
}
