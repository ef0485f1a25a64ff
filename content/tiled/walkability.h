// Which cells of a Tiled map nobody may enter, read from the marks maps carry: properties of
// tiles and of whole tile layers, collision layers (CollisionLayerName), the collision shapes
// drawn on tiles, and shapes drawn in object layers to mark walls. Hidden layers and objects
// count: a layer of marks is often hidden. Cells where nothing is drawn (void) block too.
//
// Shape objects (rectangles, ellipses, polygons, polylines) block the cells they cover
// (object_cover.h) when their object layer is a collision layer, when the layer's or their own
// properties match a rule, or when their class is one of the rules' classes.
//
// Collision shapes: a tile with any shape blocks its cell, except in a tile layer where every
// tile has shapes and the layer covers at least half of the map. Such a layer is floor with
// an outline drawn on every tile, and its shapes say nothing about where one can go.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/tiled/object_cover.h"
#include "content/tiled/tiled_map.h"

namespace tiled {

// A property that blocks: its name, and the value it must have, both compared ignoring case.
// The value "true" also matches 1, "false" also 0. With `unless`, any value but `value` (and
// but the empty one) blocks: CollisionType other than none.
struct BlockRule {
  std::string property;
  std::string value = "true";
  bool unless = false;
};

struct WalkRules {
  std::vector<BlockRule> rules;
  bool collisionLayer = true;  // a collision layer blocks every cell it covers
  bool shapes = true;          // collision shapes block as described above
  std::vector<std::string> classes;  // shape objects of these classes block (ignoring case)
};

// The common spellings: blocked, solid, collides, collision, obstacle and noStand true;
// walkable, isWalkable and passable false; CollisionType other than none; collision layers;
// collision shapes; shapes of the classes blocked, solid, collides, collision, obstacle,
// collider and BoxCollider.
WalkRules DefaultWalkRules();
// "PROPERTY" (true) or "PROPERTY=VALUE". False with `error` when the property has no name.
bool ParseBlockRule(const std::string& text, BlockRule& rule, std::string& error);

// Whether a layer's name says it holds marks: it contains, ignoring case, "collision",
// "collider", "walkability", "blocking", "boundary" or "boundry" ("Collision",
// "PlayerLevelCollider", "Boundry").
bool CollisionLayerName(const std::string& name);
// A tile, object or image layer of marks only, never drawn: so named (CollisionLayerName), or
// chosen by the user (Layer::collision).
bool IsCollisionLayer(const Layer& layer);

class Walkability {
 public:
  // Reads every tile layer of `map`.
  Walkability(const Map& map, const WalkRules& rules);

  // A tile object's tile on the Tiled cell (x, y), which may lie outside the map; `marks`: it
  // lies in a collision layer that blocks (CollisionMarks), so it blocks whatever its tile
  // says; `drawn`: it is shown there.
  void AddTileObject(uint32_t gid, int64_t x, int64_t y, bool marks = false, bool drawn = false);
  // The cell (x, y) shows something besides tiles (a shown image layer's picture over its centre).
  void AddDrawn(int32_t x, int32_t y);
  // Blocks every cell of the map on which nothing is drawn: no tile of a shown tile layer, no
  // shown tile object's foot, no shown picture. Called once every drawing is known.
  void BlockVoid(const Map& map);
  // Whether an object layer's name or properties mark all of its shapes as walls.
  bool MarksShapes(const Layer& layer) const;
  // Whether a collision layer blocks what it covers: one the user chose, or one so named while
  // the rules keep collision layers.
  bool CollisionMarks(const Layer& layer) const {
    return layer.collision || (rules_.collisionLayer && IsCollisionLayer(layer));
  }
  // A shape object of an object layer (`layerMarks`: MarksShapes of it): `marked` says whether
  // it blocks. Not Done when it does but its position, size or points are unusable, or the
  // map's shapes together take more than kMaxCoverWork to fill.
  Cover AddShapeObject(const Object& object, bool layerMarks, bool& marked);

  bool Blocked(int32_t x, int32_t y) const { return reason_[Index(x, y)] >= 0; }
  // Whether a drawn tile layer (shown, not a collision layer, not wholly transparent) holds a
  // tile on the cell.
  bool HasGround(int32_t x, int32_t y) const { return (ground_[Index(x, y)] & kGroundTile) != 0; }
  // Whether anything is drawn on the cell (HasGround, or AddTileObject / AddDrawn said so).
  bool Drawn(int32_t x, int32_t y) const { return ground_[Index(x, y)] != 0; }

  // "blocked: 12 cells: 8 by the tile property walkable = false, 4 by the layer "collision"";
  // then a line for each layer whose shapes were read as floor.
  std::vector<std::string> Notes() const;

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  // The rule a property list matches, or null.
  const BlockRule* MatchedRule(const Properties& properties) const;
  // The same as a label ("the tile property walkable = false"), or -1.
  int32_t Match(const Properties& properties, const char* owner);
  int32_t Label(const std::string& label);
  // The reason a tile blocks wherever it lies, or -1; `shapes` whether its shapes count.
  int32_t TileReason(uint32_t gid, bool shapes);
  const TilesetTile* Tile(uint32_t gid) const;
  void Block(int64_t x, int64_t y, int32_t reason);

  const Map& map_;
  const WalkRules rules_;  // a copy: callers may pass a temporary
  int32_t width_;
  int32_t height_;
  static constexpr uint8_t kGroundTile = 1;
  static constexpr uint8_t kOtherDrawing = 2;
  std::vector<int32_t> reason_;  // per cell, row by row: the first reason found, or -1
  std::vector<uint8_t> ground_;  // per cell: kGroundTile, kOtherDrawing
  std::vector<std::string> labels_;
  std::vector<int64_t> counts_;  // cells per label
  std::vector<std::string> floorLayers_;
  int32_t shapeReason_ = -1;           // the label of the cells shapes block, once there is one
  uint64_t shapeWork_ = kMaxCoverWork;  // what filling the shapes may still take
  // TileReason by tile id (flags cleared), with whether shapes count in bit 32.
  std::unordered_map<uint64_t, int32_t> tileReasons_;
};

}  // namespace tiled
