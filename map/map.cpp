#include "map/map.h"

Map::~Map() {
  // The grid and the objects go first; the sprite list and the list follow as members.
  Clear();
}

void Map::Clear() {
  // No size may outlive its grid: the walkability test and the path finder index by it.
  width_ = 0;
  height_ = 0;
  tiles_.clear();
  tiles_.shrink_to_fit();
  staticObjects_.clear();
  staticObjects_.shrink_to_fit();
  staticCount_ = 0;
  objects_.clear();
  drawIndex_.Invalidate();
  ++revision_;
}

void Map::ResetGrid(uint16_t width, uint16_t height) {
  width_ = width;
  height_ = height;
  tiles_.clear();
  tiles_.resize(height);
  for (auto& row : tiles_) row.resize(width);
  ++revision_;
}

void Map::AddStaticObject(const StaticObject& object) {
  // The draw index sees the longer array at the next Draw and groups the statics anew.
  staticObjects_.push_back(object);
  staticCount_ = static_cast<int32_t>(staticObjects_.size());
  ++revision_;
}
