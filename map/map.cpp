#include "map/map.h"

#include <algorithm>
#include <utility>

#include "sprite/frame_globals.h"
#include "sprite/sprite.h"

Map::~Map() {
  // The grid and the objects go first; the sprite list and the list follow as members.
  Clear();
}

void Map::Swap(Map& other) noexcept {
  std::swap(camera_, other.camera_);
  std::swap(headerValue_, other.headerValue_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  tiles_.swap(other.tiles_);
  std::swap(staticCount_, other.staticCount_);
  staticObjects_.swap(other.staticObjects_);
  objects_.swap(other.objects_);
  // The objects' clocks go with them: the objects point at them.
  clocks_.swap(other.clocks_);
  fileStart_.swap(other.fileStart_);
  spriteList_.Swap(other.spriteList_);
  // The indexes hold frames of the sprites they were built from: both are built anew.
  drawIndex_.Invalidate();
  other.drawIndex_.Invalidate();
  // Both maps hold something new: neither revision may match one seen before.
  revision_ = std::max(revision_, other.revision_) + 1;
  other.revision_ = revision_ + 1;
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
  ++revision_;
}

TilePosition Map::StartTile() const {
  if (fileStart_ && fileStart_->x >= 0 && fileStart_->y >= 0 && fileStart_->x < width_ && fileStart_->y < height_)
    return *fileStart_;
  return kStartTile;
}

void Map::AdvanceClocks() {
  for (LoopClock& loop : clocks_) {
    Animation& clock = loop.clock;
    if (clock.timing != nullptr) {
      const int32_t shown = clock.frameIndex;
      const uint32_t started = clock.frameStart;
      clock.Advance();
      // The next frame counts from when this one was due, not from the frame loop that
      // noticed it: a loop keeps Tiled's pace instead of falling behind by a frame's time at
      // every change.
      if (clock.frameIndex != shown && shown >= 0 && shown < clock.timing->frameCount)
        clock.frameStart = started + static_cast<uint32_t>(clock.timing->delays[shown] * (1.0f / clock.speed));
      continue;
    }
    // Not attached yet: attached here once the sprite is loaded (never loading it), and
    // counted from now, so that the frames before the loop starts are not run through.
    const DynamicObject& object = *loop.object;
    if (object.spriteIndex >= 0 && object.spriteIndex < spriteList_.Count())
      if (const Sprite* sprite = spriteList_.Entry(object.spriteIndex).sprite.get())
        sprite->GetFrame(object.actionName, object.directionKey, &clock);
    clock.frameStart = g_frameTime;
  }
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
