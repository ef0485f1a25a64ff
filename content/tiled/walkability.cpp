/*
 * Works out, for each cell of a Tiled map, whether something blocks it and whether something is
 * drawn on it. The constructor reads the tile layers; objects and pictures come in afterwards
 * through the Add methods, and BlockVoid has to follow them because it reads the drawing flags
 * they set. Blocking goes through Block, which keeps the first reason a cell gets, so the order of
 * calls decides which label the cell is counted under. Reasons are indexes into a shared list of
 * labels, which Notes turns into a summary.
 */
#include "content/tiled/walkability.h"

#include <algorithm>
#include <cctype>

#include "content/tiled/layer_paint.h"
#include "content/tiled/layer_shift.h"

namespace tiled {

namespace {

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // tolower is undefined for negative values other than EOF, so bytes above 127, as in UTF-8
  // names, go through unsigned char first.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool Contains(const std::string& text, const std::string& part) {
  if (part.size() > text.size()) return false;
  for (size_t at = 0; at + part.size() <= text.size(); ++at)
    if (SameText(text.substr(at, part.size()), part)) return true;
  return false;
}

bool RuleMatches(const BlockRule& rule, const std::string& value);

bool ValueMatches(const std::string& value, const std::string& wanted) {
  if (SameText(wanted, "true")) return SameText(value, "true") || value == "1";
  if (SameText(wanted, "false")) return SameText(value, "false") || value == "0";
  return SameText(value, wanted);
}

// With the default CollisionType rule, "Wall" matches, while "NONE" and the empty text do not.
bool RuleMatches(const BlockRule& rule, const std::string& value) {
  // "CollisionType" left empty says no more than "none".
  if (rule.unless) return !value.empty() && !ValueMatches(value, rule.value);
  return ValueMatches(value, rule.value);
}

}  // namespace

WalkRules DefaultWalkRules() {
  WalkRules rules;
  for (const char* name : {"blocked", "solid", "collides", "collision", "obstacle", "noStand"})
    rules.rules.push_back({name, "true"});
  for (const char* name : {"walkable", "isWalkable", "passable"}) rules.rules.push_back({name, "false"});
  // The third field is `unless`, which turns the test round: "none" is the one named value that
  // does not block.
  rules.rules.push_back({"CollisionType", "none", true});
  rules.classes = {"blocked", "solid", "collides", "collision", "obstacle", "collider", "BoxCollider"};
  return rules;
}

bool CollisionLayerName(const std::string& name) {
  for (const char* part : {"collision", "collider", "walkability", "blocking", "boundary", "boundry"})
    if (Contains(name, part)) return true;
  return false;
}

bool ParseBlockRule(const std::string& text, BlockRule& rule, std::string& error) {
  const size_t equals = text.find('=');
  // Without '=' the position is npos and substr takes the whole text. Only the first '=' splits:
  // "kind=a=b" gives the property "kind" and the value "a=b", and "kind=" gives an empty value.
  rule.property = text.substr(0, equals);
  rule.value = equals == std::string::npos ? "true" : text.substr(equals + 1);
  if (rule.property.empty()) {
    error = "--block wants PROPERTY or PROPERTY=VALUE, not \"" + text + "\"";
    return false;
  }
  return true;
}

// Keeps a reference to `map`, which must outlive this object, but its own copy of the rules.
Walkability::Walkability(const Map& map, const WalkRules& rules)
    : map_(map), rules_(rules), width_(map.width), height_(map.height) {
  const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  reason_.assign(cells, -1);
  ground_.assign(cells, 0);
  for (const Layer& layer : map.layers) {
    // The loops below index layer.gids with the map's own width and height, so a layer of another
    // size, or with too few or too many ids, is left out entirely.
    if (layer.kind != Layer::Kind::Tiles || layer.width != width_ || layer.height != height_ ||
        layer.gids.size() != cells)
      continue;
    const bool collision = IsCollisionLayer(layer);
    // Drawn: shown, not marks only, and not wholly transparent.
    const bool shown = layer.visible && !collision && OpacityByte(layer.opacity) > 0;
    // A collision layer that the rules do not let block still gets the property test. A label made
    // here may end up with no cells; Notes passes over those.
    const int32_t layerReason = collision && CollisionMarks(layer)
                                    ? Label("the layer \"" + layer.name + "\"")
                                                                   : Match(layer.properties, "layer");
    // Shapes on every tile of a layer covering half the map or more: floor, not obstacles.
    bool shapes = rules_.shapes;
    if (shapes) {
      size_t tiles = 0;
      size_t withShapes = 0;
      for (uint32_t gid : layer.gids) {
        if ((gid & kGidMask) == 0) continue;
        ++tiles;
        const TilesetTile* tile = Tile(gid);
        if (tile != nullptr && tile->shapes > 0) ++withShapes;
      }
      // On a 10 x 10 map, 50 tiles that all have shapes make a floor (2 * 50 >= 100); 49 such
      // tiles, or 50 with one lacking shapes, do not, and their shapes block.
      if (withShapes > 0 && withShapes == tiles && 2 * tiles >= cells) {
        shapes = false;
        floorLayers_.push_back(layer.name);
      }
    }
    // A layer's marks lie on the cells its tiles are drawn over.
    const CellShift moved = LayerCellShift(map, layer);
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x) {
        const uint32_t gid = layer.gids[Index(x, y)];
        if ((gid & kGidMask) == 0) continue;
        // Widened to 64 bits before the shift is added. The moved cell may lie off the map, so
        // ground_ is guarded here, while Block checks the range itself.
        const int64_t mx = int64_t{x} + moved.dx;
        const int64_t my = int64_t{y} + moved.dy;
        if (shown && mx >= 0 && my >= 0 && mx < width_ && my < height_)
          ground_[Index(static_cast<int32_t>(mx), static_cast<int32_t>(my))] |= kGroundTile;
        // A reason of the layer takes the place of the tile's own, so TileReason is asked only
        // when the layer has none.
        Block(mx, my, layerReason >= 0 ? layerReason : TileReason(gid, shapes));
      }
    }
  }
}

bool IsCollisionLayer(const Layer& layer) { return layer.collision || CollisionLayerName(layer.name); }

void Walkability::AddTileObject(uint32_t gid, int64_t x, int64_t y, bool marks, bool drawn) {
  if (drawn && x >= 0 && y >= 0 && x < width_ && y < height_)
    ground_[Index(static_cast<int32_t>(x), static_cast<int32_t>(y))] |= kOtherDrawing;
  // The label is made on first use and shared with AddShapeObject, so marking tiles and marking
  // shapes are counted together.
  Block(x, y, marks ? (shapeReason_ >= 0 ? shapeReason_ : (shapeReason_ = Label("collision objects")))
                    : TileReason(gid, rules_.shapes));
}

void Walkability::AddDrawn(int32_t x, int32_t y) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) ground_[Index(x, y)] |= kOtherDrawing;
}

void Walkability::BlockVoid(const Map& map) {
  // Cells blocked earlier keep their first reason, so this label counts only the empty cells that
  // nothing else had blocked.
  const int32_t reason = Label("nothing drawn there");
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x)
      if (ground_[Index(x, y)] == 0 && map.OnMap(x, y)) Block(x, y, reason);
}


// Finds or appends a label and returns its index. reason_, tileReasons_ and shapeReason_ hold such
// indexes, so entries must not be removed or reordered, and counts_ has to grow in step with
// labels_.
int32_t Walkability::Label(const std::string& label) {
  for (size_t i = 0; i < labels_.size(); ++i)
    if (labels_[i] == label) return static_cast<int32_t>(i);
  labels_.push_back(label);
  counts_.push_back(0);
  return static_cast<int32_t>(labels_.size() - 1);
}

// The order of the rules decides, not that of the properties: when several match, the earliest
// rule is returned. The pointer leads into rules_ and lives as long as this object.
const BlockRule* Walkability::MatchedRule(const Properties& properties) const {
  for (const BlockRule& rule : rules_.rules) {
    for (const Property& property : properties) {
      if (SameText(property.name, rule.property) && RuleMatches(rule, property.value)) return &rule;
    }
  }
  return nullptr;
}

int32_t Walkability::Match(const Properties& properties, const char* owner) {
  const BlockRule* rule = MatchedRule(properties);
  if (rule == nullptr) return -1;
  // Gives for example "the tile property CollisionType other than none".
  return Label(std::string("the ") + owner + " property " + rule->property +
               (rule->unless ? " other than " : " = ") + rule->value);
}

bool Walkability::MarksShapes(const Layer& layer) const {
  return CollisionMarks(layer) || MatchedRule(layer.properties) != nullptr;
}

Cover Walkability::AddShapeObject(const Object& object, bool layerMarks, bool& marked) {
  // An object with a gid is a tile object, which AddTileObject handles; it is never marked here.
  const bool shape = object.gid == 0 && (object.shape == ObjectShape::Rectangle || object.shape == ObjectShape::Ellipse ||
                                         object.shape == ObjectShape::Polygon || object.shape == ObjectShape::Polyline);
  marked = shape && (layerMarks || MatchedRule(object.properties) != nullptr ||
                     std::any_of(rules_.classes.begin(), rules_.classes.end(),
                                 [&](const std::string& name) { return SameText(object.type, name); }));
  // Done with `marked` false means there was nothing to fill, not that cells were blocked.
  if (!marked) return Cover::Done;
  if (shapeReason_ < 0) shapeReason_ = Label("collision objects");
  const int32_t reason = shapeReason_;
  const CoverGrid grid{width_, height_, map_.tileWidth, map_.tileHeight};
  // shapeWork_ is one allowance for all shapes of the map, not one for each object.
  return CoverShape(object, grid, shapeWork_, [&](int32_t x, int32_t y) { Block(x, y, reason); });
}

const TilesetTile* Walkability::Tile(uint32_t gid) const {
  const uint32_t id = gid & kGidMask;
  // Searching from the back finds the tileset with the highest firstGid not above the id, provided
  // they are in ascending order. With firstGids 1 and 101, id 105 is tile 4 of the second. Null
  // also covers a tile for which its tileset has no entry.
  for (size_t i = map_.tilesets.size(); i-- > 0;) {
    const Tileset& tileset = map_.tilesets[i];
    if (tileset.firstGid == 0 || tileset.firstGid > id) continue;
    const auto it = tileset.tiles.find(id - tileset.firstGid);
    return it == tileset.tiles.end() ? nullptr : &it->second;
  }
  return nullptr;
}

int32_t Walkability::TileReason(uint32_t gid, bool shapes) {
  // Maps repeat a few tiles over many cells: each is looked up once.
  const uint64_t key = uint64_t{gid & kGidMask} | uint64_t{shapes} << 32;
  const auto known = tileReasons_.find(key);
  if (known != tileReasons_.end()) return known->second;
  int32_t reason = -1;
  if (const TilesetTile* tile = Tile(gid)) {
    reason = Match(tile->properties, "tile");
    if (reason < 0 && shapes && tile->shapes > 0) reason = Label("collision shapes");
  }
  tileReasons_.emplace(key, reason);
  return reason;
}

void Walkability::Block(int64_t x, int64_t y, int32_t reason) {
  if (reason < 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  int32_t& cell = reason_[Index(static_cast<int32_t>(x), static_cast<int32_t>(y))];
  // Each cell is counted once, under its first reason, so the counts add up to the number of
  // blocked cells.
  if (cell >= 0) return;
  cell = reason;
  ++counts_[static_cast<size_t>(reason)];
}

std::vector<std::string> Walkability::Notes() const {
  int64_t total = 0;
  std::string parts;
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (counts_[i] == 0) continue;
    total += counts_[i];
    parts += (parts.empty() ? ": " : ", ") + std::to_string(counts_[i]) + " by " + labels_[i];
  }
  std::vector<std::string> notes;
  notes.push_back("blocked: " + std::to_string(total) + (total == 1 ? " cell" : " cells") + " of the Tiled map" + parts);
  for (const std::string& name : floorLayers_)
    notes.push_back("collision shapes: every tile of the layer \"" + name +
                    "\" has them, so they outline the floor there and block nothing");
  return notes;
}

}  // namespace tiled
