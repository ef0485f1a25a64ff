#include "character/character.h"

#include <cstring>

#include "character/map_refs.h"
#include "sprite/sprite.h"

namespace {

// Divides every frame delay of the sprite file: a step runs sixteen times faster than its
// delays read.
constexpr float kWalkSpeed = 16.0f;
constexpr char kWalkAction[] = "walk";

}  // namespace

Character::Character() { animation.speed = kWalkSpeed; }

void Character::Place(int32_t spriteId, int16_t x, int16_t y, int16_t z) {
  DynamicObject object;
  object.x = x;
  object.y = y;
  object.x2 = x;
  object.y2 = y;
  object.z = z;
  object.spriteIndex = g_currentMap->Sprites().FindIndex(spriteId);
  std::strcpy(object.actionName, kWalkAction);
  object.directionKey = 0;
  object.animation = &animation;
  mapObject = g_currentMap->InsertObject(object);
}

void Character::Walk(Direction d) {
  if (d < 0 || d > 7 || moving) return;
  direction = d;
  mapObject->directionKey = d;
  if (!g_currentMap->IsWalkable(mapObject->x, mapObject->y, kDirectionDx[d], kDirectionDy[d]))
    return;
  moving = true;
  // The next frame lookup attaches the walk action of the new direction, from frame 0.
  animation.attachPending = true;
  animation.Start();
}

void Character::Update() {
  if (path && path->Count() > 0 && !moving) Walk(path->PopFront());

  if (animation.Advance() && moving) {
    g_currentMap->MoveObject(mapObject, kDirectionDx[direction], kDirectionDy[direction], 0);
    animation.Stop();
    moving = false;
    if (drivesCamera) {
      MapCamera camera = g_currentMap->Camera();
      camera.x += kDirectionDx[direction];
      camera.y += kDirectionDy[direction];
      camera.scrollX = 0;
      camera.scrollY = 0;
      g_currentMap->SetCamera(camera);
    }
  }

  // The view scrolls with the frame's offsets, so the player's figure stays at the centre
  // while it walks.
  if (!drivesCamera || mapObject->spriteIndex == -1) return;
  Sprite* sprite = g_currentMap->Sprites().Get(mapObject->spriteIndex);
  if (sprite == nullptr) return;
  const SpriteFrame* frame =
      sprite->GetFrame(mapObject->actionName, mapObject->directionKey, &animation);
  if (frame == nullptr) return;
  MapCamera camera = g_currentMap->Camera();
  camera.scrollX = -static_cast<int32_t>(frame->offsetX);
  camera.scrollY = -static_cast<int32_t>(frame->offsetY);
  g_currentMap->SetCamera(camera);
}

void Character::RequestPath(int32_t targetX, int32_t targetY) {
  std::unique_ptr<Path> found =
      pathFinder.FindPath(mapObject->x, mapObject->y, targetX, targetY);
  if (!found && path && path->Count() > 0) return;
  path = std::move(found);
}
