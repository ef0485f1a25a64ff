// The world: the tile grid, the static scenery, the depth-ordered dynamic objects, the sprite
// list every object takes its sprite from, and the camera.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "fileio/start_tile.h"
#include "map/draw_index.h"
#include "map/dynamic_object.h"
#include "map/map_camera.h"
#include "map/static_object.h"
#include "map/tile.h"
#include "render/surface_buffer.h"
#include "sprite/animation.h"
#include "sprite/sprite_list.h"

class Map {
 public:
  // A handle to an entry of Objects(); valid until that entry is removed.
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
  // of Sprites(), which must be loaded first.
  bool Parse(const uint8_t* data, size_t size);
  // Releases the grid, the static objects and every dynamic object, with the looping clocks
  // and the file's start.
  void Clear();
  // Exchanges everything with `other`: grid, objects, sprite list and camera. Handles into
  // either object list stay valid and now belong to the other map. Reloading the world builds
  // a whole new map first and swaps it in only once it loaded.
  void Swap(Map& other) noexcept;

  // Where the camera and the figures start: the tile the map file names when it lies in the
  // grid, else kStartTile.
  TilePosition StartTile() const;
  // Moves on the looping clocks of the objects the map file marks (once a frame, after
  // g_frameTime is sampled, like the characters' clocks). A clock takes its object's frames
  // once its sprite is loaded (by the first frame that draws the map) and runs from then,
  // whether its object is in view or not, so all of them keep time together; each frame
  // change counts from when it was due, so a loop does not drift. A map without such objects
  // has none.
  void AdvanceClocks();

  // Draws every static object, then every dynamic object, around the centre point. Objects
  // whose sprites cannot reach the buffer are passed over, with the same effect on the
  // sprite list as drawing them (see DrawEveryObject).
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

  // Building a map in memory the way Parse fills it from a file (tests, benchmarks, fuzzing).
  // Replaces the grid with `width` x `height` free tiles; the objects stay.
  void ResetGrid(uint16_t width, uint16_t height);
  // Appends a static object: drawn after those before it, over them.
  void AddStaticObject(const StaticObject& object);
  // Appends a copy at the back of the drawing order, wherever it stands, as the file's order
  // is kept.
  ObjectHandle AppendObject(const DynamicObject& object);

  // The camera that Draw, ScreenToTile and the path finder's window follow. SetCamera is its
  // one writer: the start-up, the figure that drives the view, and tools that frame a picture.
  const MapCamera& Camera() const { return camera_; }
  void SetCamera(const MapCamera& camera) { camera_ = camera; }

  // Moves on whenever the map's own calls change what Draw shows, the camera apart (Camera()
  // is read directly): objects inserted, appended, moved or cleared, statics added, a map
  // parsed. Equal revisions and an equal camera draw the same picture, apart from what the
  // objects' handles and Animations change, which their holders see.
  uint64_t Revision() const { return revision_; }

  uint32_t HeaderValue() const { return headerValue_; }
  uint16_t Width() const { return width_; }
  uint16_t Height() const { return height_; }
  // The grid, Height() rows of Width() tiles: Tiles()[y][x].
  const std::vector<std::vector<Tile>>& Tiles() const { return tiles_; }
  // One tile, (x, y) in the grid. Its fields may change (the path finder keeps its scratch
  // values there); the grid's shape changes only through Parse, ResetGrid and Clear.
  Tile& TileAt(int32_t x, int32_t y) { return tiles_[static_cast<size_t>(y)][static_cast<size_t>(x)]; }
  const Tile& TileAt(int32_t x, int32_t y) const {
    return tiles_[static_cast<size_t>(y)][static_cast<size_t>(x)];
  }
  // Row y's Width() tiles, for passes over many tiles.
  Tile* Row(int32_t y) { return tiles_[static_cast<size_t>(y)].data(); }

  int32_t StaticCount() const { return staticCount_; }
  std::span<const StaticObject> StaticObjects() const { return staticObjects_; }
  // Drawing order, back to front. Entries come in and change place only through
  // InsertObject, AppendObject and MoveObject, which keep the draw index right.
  const std::list<DynamicObject>& Objects() const { return objects_; }
  SpriteList& Sprites() { return spriteList_; }
  const SpriteList& Sprites() const { return spriteList_; }

 private:
  MapCamera camera_;
  uint64_t revision_ = 0;
  uint32_t headerValue_ = 0;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  std::vector<std::vector<Tile>> tiles_;  // tiles_[y][x]
  int32_t staticCount_ = 0;
  std::vector<StaticObject> staticObjects_;
  std::optional<TilePosition> fileStart_;  // as the map file names it, in the grid or not
  // A marked object's looping clock, which the object's `animation` points at.
  struct LoopClock {
    Animation clock;
    const DynamicObject* object = nullptr;  // in objects_; loaded objects never move
  };
  // A list, so that the clocks never move. Declared before the objects, so that they go after
  // them.
  std::list<LoopClock> clocks_;
  std::list<DynamicObject> objects_;  // drawing order, back to front
  SpriteList spriteList_;
  MapDrawIndex drawIndex_;
};
