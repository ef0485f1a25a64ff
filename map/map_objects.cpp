// Depth order of the dynamic objects: insertion and movement.
#include "map/map.h"

namespace {

// True when `existing` stands at or in front of `inserted`, which then goes before it. Not a
// total order: where an object lands depends on what is already in the list.
bool StandsAtOrInFront(const DynamicObject& existing, const DynamicObject& inserted) {
  return (existing.x >= inserted.x && existing.y <= inserted.y) ||
         (existing.x >= inserted.x2 && existing.y <= inserted.y2);
}

}  // namespace

Map::ObjectHandle Map::InsertObject(const DynamicObject& object) {
  auto position = objects_.begin();
  while (position != objects_.end() && !StandsAtOrInFront(*position, object)) ++position;
  const ObjectHandle inserted = objects_.insert(position, object);
  drawIndex_.OnInsert(*this, inserted);
  ++revision_;
  return inserted;
}

Map::ObjectHandle Map::AppendObject(const DynamicObject& object) {
  const ObjectHandle appended = objects_.insert(objects_.end(), object);
  drawIndex_.OnInsert(*this, appended);
  ++revision_;
  return appended;
}

void Map::MoveObject(ObjectHandle& handle, int32_t dx, int32_t dy, int32_t dz) {
  if (!IsWalkable(handle->x, handle->y, dx, dy)) return;
  DynamicObject moved = *handle;
  moved.x = static_cast<int16_t>(moved.x + dx);
  moved.x2 = static_cast<int16_t>(moved.x2 + dx);
  moved.y = static_cast<int16_t>(moved.y + dy);
  moved.y2 = static_cast<int16_t>(moved.y2 + dy);
  moved.z = static_cast<int16_t>(moved.z + dz);
  drawIndex_.OnErase(*handle);
  objects_.erase(handle);
  handle = InsertObject(moved);
}
