// Drawing the map's objects around the camera tile: through the draw index, or by visiting
// every object and letting frame drawing clip each one.
#include "map/map.h"
#include "sprite/sprite.h"

namespace {

// Tiles are 40 x 20 diamonds: +1 in x moves 20 right and 10 down, +1 in y 20 right and 10 up.
constexpr int32_t kHalfTileWidth = 20;
constexpr int32_t kHalfTileHeight = 10;

}  // namespace

void Map::Draw(const SurfaceBuffer& buffer, int32_t centreX, int32_t centreY) {
  const int32_t originX = centreX + camera_.scrollX - (camera_.x + camera_.y) * kHalfTileWidth;
  const int32_t originY = centreY + camera_.scrollY + (camera_.y - camera_.x) * kHalfTileHeight;
  if (!drawIndex_.Draw(*this, buffer, originX, originY)) DrawEveryObject(buffer, centreX, centreY);
}

void Map::DrawEveryObject(const SurfaceBuffer& buffer, int32_t centreX, int32_t centreY) {
  const int32_t originX = centreX + camera_.scrollX - (camera_.x + camera_.y) * kHalfTileWidth;
  const int32_t originY = centreY + camera_.scrollY + (camera_.y - camera_.x) * kHalfTileHeight;

  // Both kinds of object stand on their tile's drawing point; only dynamic ones carry an
  // animation.
  auto drawObject = [&](int32_t spriteIndex, const char* actionName, int32_t directionKey, int32_t x,
                        int32_t y, Animation* animation) {
    if (spriteIndex == -1) return;
    Sprite* sprite = spriteList_.Get(spriteIndex);
    if (sprite == nullptr) return;
    sprite->DrawFrame(buffer, actionName, directionKey, originX + (x + y) * kHalfTileWidth,
                      originY + (x - y) * kHalfTileHeight, /*clip=*/nullptr, animation);
  };
  for (const StaticObject& object : staticObjects_)
    drawObject(object.spriteIndex, object.actionName, object.directionKey, object.x, object.y,
               /*animation=*/nullptr);
  for (const DynamicObject& object : objects_)
    drawObject(object.spriteIndex, object.actionName, object.directionKey, object.x, object.y,
               object.animation);
}
