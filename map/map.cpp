#include "map/map.h"

#include "sprite/frame_globals.h"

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
  clocks_.clear();
  fileStart_.reset();
  drawIndex_.Invalidate();
}

TilePosition Map::StartTile() const {
  if (fileStart_ && fileStart_->x >= 0 && fileStart_->y >= 0 && fileStart_->x < width_ && fileStart_->y < height_)
    return *fileStart_;
  return kStartTile;
}

void Map::AdvanceClocks() {
  // A clock counts from the frame its object is first drawn (which attaches its frames), not
  // from the load: the frames before the loop starts, however long, are not run through.
  for (Animation& clock : clocks_) {
    if (clock.timing == nullptr) clock.frameStart = g_frameTime;
    else clock.Advance();
  }
}

void Map::ResetGrid(uint16_t width, uint16_t height) {
  width_ = width;
  height_ = height;
  tiles_.clear();
  tiles_.resize(height);
  for (auto& row : tiles_) row.resize(width);
}

void Map::AddStaticObject(const StaticObject& object) {
  // The draw index sees the longer array at the next Draw and groups the statics anew.
  staticObjects_.push_back(object);
  staticCount_ = static_cast<int32_t>(staticObjects_.size());
}
