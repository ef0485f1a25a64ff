// Drawing every object of the map around the camera tile. Nothing is culled: frame drawing
// clips each object against the buffer.
#include "map/map.h"
#include "sprite/sprite.h"

namespace {

// Tiles are 40 x 20 diamonds: +1 in x moves 20 right and 10 down, +1 in y 20 right and 10 up.
constexpr int32_t kHalfTileWidth = 20;
constexpr int32_t kHalfTileHeight = 10;

}  // namespace

void Map::Draw(const SurfaceBuffer& buffer, int32_t centreX, int32_t centreY) {
  const int32_t originX = centreX + scrollX - (cameraX + cameraY) * kHalfTileWidth;
  const int32_t originY = centreY + scrollY + (cameraY - cameraX) * kHalfTileHeight;

  for (const StaticObject& object : staticObjects) {
    if (object.spriteIndex == -1) continue;
    Sprite* sprite = spriteList.Get(object.spriteIndex);
    if (sprite == nullptr) continue;
    sprite->DrawFrame(buffer, object.actionName, object.directionKey,
                      originX + (object.x + object.y) * kHalfTileWidth,
                      originY + (object.x - object.y) * kHalfTileHeight, /*clip=*/nullptr,
                      /*animation=*/nullptr);
  }
  for (const DynamicObject& object : objects) {
    if (object.spriteIndex == -1) continue;
    Sprite* sprite = spriteList.Get(object.spriteIndex);
    if (sprite == nullptr) continue;
    sprite->DrawFrame(buffer, object.actionName, object.directionKey,
                      originX + (object.x + object.y) * kHalfTileWidth,
                      originY + (object.x - object.y) * kHalfTileHeight, /*clip=*/nullptr,
                      object.animation);
  }
}
