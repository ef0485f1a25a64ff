// The world: the tile grid, the static scenery, the depth-ordered dynamic objects, the sprite
// list every object takes its sprite from, and the camera.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "map/draw_index.h"
#include "map/dynamic_object.h"
#include "map/static_object.h"
#include "map/tile.h"
#include "render/surface_buffer.h"
#include "sprite/sprite_list.h"

class Map {
 public:
  // A handle to an entry of `objects`; valid until that entry is removed.
  using ObjectHandle = std::list<DynamicObject>::iterator;

  Map() = default;
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // Reads a map file. False when it is missing or cannot be read (a folder or a device counts
  // as missing), after a line naming it and the working folder in "ErrLog.txt" and on stderr;
  // false too when it is not a well-formed map file, after the "Wrong map file." message box.
  // A refused file changes nothing.
  bool Load(const char* fileName);
  // The map file's bytes, data[0, size) and nothing else read: false, changing nothing and
  // showing nothing, unless they are a whole, well-formed map file. Sprite ids become indices
  // of `spriteList`, which must be loaded first.
  bool Parse(const uint8_t* data, size_t size);
  // Releases the grid, the static objects and every dynamic object.
  void Clear();

  // Draws every static object, then every dynamic object, around the centre point. Objects
  // whose sprites cannot reach the buffer are passed over, with the same effect on the
  // sprite list as drawing them (see DrawEveryObject). Static objects must not change after
  // they are loaded, and dynamic objects change place only through InsertObject and
  // MoveObject (or are appended before the next Draw).
  void Draw(const SurfaceBuffer& buffer, int32_t centreX, int32_t centreY);
  // The same picture by visiting every object and letting frame drawing clip each one. Draw
  // falls back on it while an object's sprite is not loaded.
  void DrawEveryObject(const SurfaceBuffer& buffer, int32_t centreX, int32_t centreY);
  // The tile under a window pixel; may lie outside the grid.
  void ScreenToTile(int32_t centreX, int32_t centreY, int32_t pixelX, int32_t pixelY,
                    int32_t* tileX, int32_t* tileY) const;
  // Inserts a copy at its depth position.
  ObjectHandle InsertObject(const DynamicObject& object);
  // True when (x + dx, y + dy) lies in the grid and is not blocked.
  bool IsWalkable(int32_t x, int32_t y, int32_t dx, int32_t dy) const;
  // Moves the object by the step when its first corner's destination is walkable, keeping
  // the depth order; `handle` then refers to the moved entry.
  void MoveObject(ObjectHandle& handle, int32_t dx, int32_t dy, int32_t dz);

  int32_t cameraX = 0;
  int32_t cameraY = 0;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  uint32_t headerValue = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<std::vector<Tile>> tiles;  // tiles[y][x]
  int32_t staticCount = 0;
  std::vector<StaticObject> staticObjects;
  std::list<DynamicObject> objects;  // drawing order, back to front
  SpriteList spriteList;

 private:
  MapDrawIndex drawIndex_;
};
