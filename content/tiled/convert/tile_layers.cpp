// Tile layers as objects: the part of DrawLayers (scenery.h) that reads tiles.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "content/tiled/convert/animated_tiles.h"
#include "content/tiled/convert/image_layers.h"
#include "content/tiled/convert/quote.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/convert/tile_refs.h"
#include "content/tiled/layer_paint.h"
#include "content/tiled/layer_shift.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/standing_tiles.h"
#include "content/tiled/walkability.h"

namespace tiled::convert {

namespace {

// An offset for the notes: as short as it is exact.
std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string Signed(int32_t value) { return (value < 0 ? "- " : "+ ") + std::to_string(value < 0 ? -int64_t{value} : value); }

// A tile a layer draws, checked and resolved.
struct LayerTile {
  int32_t x = 0;  // its Tiled cell
  int32_t y = 0;
  uint32_t gid = 0;
  size_t tileset = 0;
  uint32_t localId = 0;
  const content::RgbaImage& image;
};

// Every tile `layer` draws, handed to `visit` row by row, or with `screenOrder` in the order
// Tiled draws an isometric layer whatever its render order: by rows of the screen (x + y),
// each from left to right (x up). False with `error` at the first tile that is unsupported or
// whose image cannot be had.
template <class Visit>
bool EachTile(const Map& map, const Layer& layer, Pictures& pictures, const Visit& visit, std::string& error,
              bool screenOrder = false) {
  const int64_t rows = screenOrder ? int64_t{layer.width} + layer.height - 1 : layer.height;
  for (int64_t row = 0; row < rows; ++row) {
    const int64_t first = screenOrder ? std::max<int64_t>(0, row - (layer.height - 1)) : 0;
    const int64_t last = screenOrder ? std::min<int64_t>(row, layer.width - 1) : layer.width - 1;
    for (int64_t column = first; column <= last; ++column) {
      const int32_t tx = static_cast<int32_t>(column);
      const int32_t ty = static_cast<int32_t>(screenOrder ? row - column : row);
      const uint32_t gid = layer.gids[static_cast<size_t>(ty) * static_cast<size_t>(layer.width) + static_cast<size_t>(tx)];
      if ((gid & kGidMask) == 0) continue;
      const auto where = [&] {
        return "layer " + Quote(layer.name) + ", tile (" + std::to_string(tx) + ", " + std::to_string(ty) + ")";
      };
      size_t tileset = 0;
      uint32_t localId = 0;
      if (!CheckTile(map, gid, where, tileset, localId, error)) return false;
      const content::RgbaImage* image = pictures.Tile(tileset, localId, error);
      if (image == nullptr) return false;
      visit(LayerTile{tx, ty, gid, tileset, localId, *image});
    }
  }
  return true;
}

// How a tile's picture lies on its diamond, in Tiled's pixels: how far it rises above the
// diamond's top corner and how far it reaches above the diamond's upper edges. Each picture is
// measured once.
class Rises {
 public:
  explicit Rises(const Map& map) : map_(map) {}

  // `offsetY`: what of the layer's offset is left once its cells are moved (layer_shift.h).
  double Of(const LayerTile& tile, double offsetY) {
    const bool flipV = (tile.gid & kFlipVertical) != 0;
    const auto key = std::make_tuple(tile.tileset, tile.localId, flipV);
    auto it = topRows_.find(key);
    if (it == topRows_.end()) it = topRows_.emplace(key, TopmostOpaqueRow(tile.image, flipV)).first;
    // The image's bottom sits on the diamond's bottom corner, moved by the offsets.
    return tile.image.height - it->second - map_.tileHeight - map_.tilesets[tile.tileset].offsetY - offsetY;
  }

  double Reach(const LayerTile& tile, double offsetX, double offsetY) {
    const Tileset& set = map_.tilesets[tile.tileset];
    const bool flipH = (tile.gid & kFlipHorizontal) != 0;
    const bool flipV = (tile.gid & kFlipVertical) != 0;
    const double left = -map_.tileWidth / 2.0 + set.offsetX + offsetX;
    const double top = map_.tileHeight / 2.0 + set.offsetY + offsetY - tile.image.height;
    const auto key = std::make_tuple(tile.tileset, tile.localId, flipH, flipV, left, top);
    auto it = reaches_.find(key);
    if (it == reaches_.end())
      it = reaches_.emplace(key, ReachAboveDiamond(tile.image, flipH, flipV, left, top, map_.tileWidth, map_.tileHeight))
               .first;
    return it->second;
  }

 private:
  const Map& map_;
  std::map<std::tuple<size_t, uint32_t, bool>, int32_t> topRows_;
  std::map<std::tuple<size_t, uint32_t, bool, bool, double, double>, double> reaches_;
};

// The ground's own rise, from the lowest tile layer drawn.
bool FindGroundRise(const Map& map, Pictures& pictures, Rises& rises, double& groundRise, std::string& error) {
  std::vector<double> groundRises;
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Tiles || !layer.visible || IsCollisionLayer(layer)) continue;
    const double restY = LayerCellShift(map, layer).restY;
    const auto rise = [&](const LayerTile& tile) { groundRises.push_back(rises.Of(tile, restY)); };
    if (!EachTile(map, layer, pictures, rise, error)) return false;
    break;
  }
  groundRise = GroundRise(std::move(groundRises));
  return true;
}

// The frame of a layer's tile: the image's bottom-left on the diamond's left and bottom
// corners, plus the offsets (`restX`, `restY`: the layer's, once its cells are moved), drawn
// from a tile `cellsBack` cells of Tiled's (x, y) in front of the one it lies on.
FrameRequest TileFrame(const Map& map, const Layer& layer, const LayerTile& tile, const Scale& scale, double restX,
                       double restY, Cell cellsBack = {0, 0}) {
  const Tileset& set = map.tilesets[tile.tileset];
  FrameRequest request;
  request.tileset = tile.tileset;
  request.localId = tile.localId;
  request.flipH = (tile.gid & kFlipHorizontal) != 0;
  request.flipV = (tile.gid & kFlipVertical) != 0;
  const double halfW = map.tileWidth / 2.0;
  const double halfH = map.tileHeight / 2.0;
  const double height = tile.image.height;
  const double backX = static_cast<double>(cellsBack.first - cellsBack.second) * halfW;
  const double backY = static_cast<double>(cellsBack.first + cellsBack.second) * halfH;
  const double left = (-halfW + set.offsetX + restX - backX) * scale.x;
  const double top = (halfH + set.offsetY + restY - height - backY) * scale.y;
  request.left = std::llround(left * 256);
  request.top = std::llround(top * 256);
  request.scaleX = std::llround(scale.x * 65536);
  request.scaleY = std::llround(scale.y * 65536);
  request.alpha = OpacityByte(layer.opacity);
  request.tint = layer.tint;
  return request;
}

// An animated tile of a shown layer: a looping dynamic object, on its own cell when it stands
// up, else lifted onto the cell behind (animated_tiles.h), which later layers then follow.
bool DrawAnimatedTile(const Map& map, const Layer& layer, size_t layerIndex, const LayerTile& tile, const Scale& scale,
                      const Shift& shift, bool stands, const std::vector<AnimationFrame>& frames, Pictures& pictures,
                      Scenery& scenery, std::string& error) {
  AnimationRequest animation;
  const auto frameOf = [&](uint32_t localId, const content::RgbaImage& image) {
    const FrameRequest request = TileFrame(map, layer, LayerTile{tile.x, tile.y, tile.gid, tile.tileset, localId, image}, scale,
                                           layer.offsetX, layer.offsetY);
    return stands ? request : Lowered(request);
  };
  if (!MakeAnimation(map, tile.tileset, frames, pictures, frameOf, animation, error)) return false;
  const int64_t ourX = tile.x + shift.x;
  const int64_t ourY = shift.y - tile.y;
  const double depth = tile.x + tile.y + 1.0;
  if (stands) {
    PlaceAnimated(scenery, animation, ourX, ourY, layerIndex, depth);
    return true;
  }
  PlaceAnimated(scenery, animation, ourX - 1, ourY + 1, layerIndex, depth);
  if (scenery.liftedCells.empty())
    scenery.liftedCells.assign(static_cast<size_t>(map.width) * static_cast<size_t>(map.height), 0);
  scenery.liftedCells[static_cast<size_t>(tile.y) * static_cast<size_t>(map.width) + static_cast<size_t>(tile.x)] = 1;
  return true;
}

// Whether an earlier layer's flat animated tile was lifted off this cell.
bool Lifted(const Map& map, const Scenery& scenery, int32_t x, int32_t y) {
  return !scenery.liftedCells.empty() &&
         scenery.liftedCells[static_cast<size_t>(y) * static_cast<size_t>(map.width) + static_cast<size_t>(x)] != 0;
}

// Whether a tile of `layer` is wider than the map's tiles. Only then can two tiles of the layer
// that Tiled draws in another order than row by row overlap: such a pair lies a tile's width
// or more apart across the screen.
bool OverlapsAcross(const Map& map, const Layer& layer, Pictures& pictures, bool& wide, std::string& error) {
  wide = false;
  return EachTile(map, layer, pictures, [&](const LayerTile& tile) { wide = wide || tile.image.width > map.tileWidth; },
                  error);
}

// What a drawn tile is to the depth order.
enum class Role { Ground, Stands, Piece, RaisedFloor };

// A tile that may belong to a prop: it stands, is a piece, or lies right below a piece.
struct PropTile {
  Cell cell;  // the cell it is drawn over
  Role role = Role::Ground;
};

// Props cut into grid-sized pieces: larger groups are walls or whole woods, whose pieces are
// better ordered one by one.
constexpr int64_t kMaxPropSide = 12;
constexpr size_t kMaxPropPieces = 64;

// The props of a layer: 8-connected groups of its upright tiles (those that stand and the
// pieces) holding at least one piece, with the tiles right below a piece (the trunk under a
// crown, a wall's foot) that belong to its picture; groups too large for one prop left out.
// Each prop's cells with the front corner of its cells (greatest x and y): one depth for the
// whole prop, so that a figure behind any piece is behind all of it.
std::map<Cell, Cell> FindProps(const std::vector<PropTile>& tiles) {
  std::map<Cell, size_t> at;
  for (size_t i = 0; i < tiles.size(); ++i) at[tiles[i].cell] = i;
  const auto upright = [&](size_t i) { return tiles[i].role == Role::Stands || tiles[i].role == Role::Piece; };
  std::vector<int8_t> seen(tiles.size(), 0);
  std::map<Cell, Cell> fronts;
  for (size_t first = 0; first < tiles.size(); ++first) {
    if (seen[first] != 0 || tiles[first].role != Role::Piece) continue;
    std::vector<size_t> group = {first};
    seen[first] = 1;
    for (size_t next = 0; next < group.size(); ++next) {
      const PropTile& here = tiles[group[next]];
      if (!upright(group[next])) continue;  // a foot joins, but leads nowhere
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
          const auto it = at.find({here.cell.first + dx, here.cell.second + dy});
          if (it == at.end() || seen[it->second] != 0) continue;
          const bool below = here.role == Role::Piece && dx == 1 && dy == 1;
          if (!upright(it->second) && !below) continue;
          seen[it->second] = 1;
          group.push_back(it->second);
        }
      }
    }
    if (group.size() < 2) {
      seen[first] = 0;  // a lone piece stands alone
      continue;
    }
    Cell low{INT64_MAX, INT64_MAX};
    Cell front{INT64_MIN, INT64_MIN};
    for (size_t i : group) {
      low = {std::min(low.first, tiles[i].cell.first), std::min(low.second, tiles[i].cell.second)};
      front = {std::max(front.first, tiles[i].cell.first), std::max(front.second, tiles[i].cell.second)};
    }
    if (group.size() > kMaxPropPieces || front.first - low.first >= kMaxPropSide ||
        front.second - low.second >= kMaxPropSide)
      continue;
    for (size_t i : group) fronts[tiles[i].cell] = front;
  }
  return fronts;
}

// Whether the standing tile on `cell`, rising `rise`, is a block carrying raised ground on its
// top: a flat tile of a layer after `layerIndex`, lifted by as many levels as the block rises,
// lies on the cell it is drawn over. `top` is then that cell.
bool CarriesRaisedGround(const Map& map, const Scenery& scenery, size_t layerIndex, const Cell& cell, double rise,
                         Cell& top) {
  const int64_t levels = std::llround(rise / map.tileHeight);
  if (levels < 1 || std::fabs(rise - static_cast<double>(levels) * map.tileHeight) > std::max(1.0, map.tileHeight / 8.0))
    return false;
  top = {cell.first - levels, cell.second - levels};
  const auto it = scenery.raised.find(top);
  return it != scenery.raised.end() && it->second.lift == levels && it->second.layer > layerIndex;
}

// A shown tile layer: its standing tiles and props placed for the depth sort, raised ground
// placed so that figures on it are drawn over it, the rest static ground. Two passes over the
// layer: the first finds its props, keeping only the tiles that may belong to one; the second
// places every tile in the layer's order.
bool DrawTileLayer(const Map& map, size_t layerIndex, bool groundLayer, const Scale& scale, const Shift& shift,
                   double groundRise, Pictures& pictures, Rises& rises, Scenery& scenery, std::string& error) {
  const Layer& layer = map.layers[layerIndex];
  if (OpacityByte(layer.opacity) == 0) return EachTile(map, layer, pictures, [](const LayerTile&) {}, error);
  bool wide = false;
  if (!OverlapsAcross(map, layer, pictures, wide, error)) return false;
  const CellShift cells = LayerCellShift(map, layer);
  const auto cellOf = [&](const LayerTile& tile) { return Cell{int64_t{tile.x} + cells.dx, int64_t{tile.y} + cells.dy}; };
  const auto roleOf = [&](const LayerTile& tile, double rise) {
    if (Stands(rise, groundRise, map.tileHeight)) return Role::Stands;
    if (cells.Lift() > 0) return Role::RaisedFloor;
    if (!groundLayer && Upright(rises.Reach(tile, cells.restX, cells.restY), map.tileHeight)) return Role::Piece;
    return Role::Ground;
  };
  std::vector<PropTile> upright;
  std::set<Cell> pieces;
  bool tooFar = false;
  const auto find = [&](const LayerTile& tile) {
    const Cell cell = cellOf(tile);
    // The map's own cells fit (PlaceMap); a moved layer's may not. One cell of room for raised
    // ground, whose tile is set a cell behind.
    const int64_t x = cell.first + shift.x;
    const int64_t y = shift.y - cell.second;
    if ((cells.dx != 0 || cells.dy != 0) && (x - 1 < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y + 1 > INT16_MAX))
      tooFar = true;
    const Role role = roleOf(tile, rises.Of(tile, cells.restY));
    if (role == Role::Piece) pieces.insert(cell);
    // Row by row: the piece above a tile (one cell back on both axes) came before it.
    if (role == Role::Stands || role == Role::Piece ||
        (role == Role::Ground && pieces.count({cell.first - 1, cell.second - 1}) != 0))
      upright.push_back({cell, role});
  };
  if (!EachTile(map, layer, pictures, find, error)) return false;
  if (tooFar) {
    error = map.path + ": layer " + Quote(layer.name) + ": its offset moves tiles too far for 16-bit tile coordinates";
    return false;
  }
  const std::map<Cell, Cell> props = pieces.empty() ? std::map<Cell, Cell>{} : FindProps(upright);
  upright = {};
  std::set<Cell> propsCounted;
  bool failed = false;
  // Sorted in the row of the ground beneath: the tile's own cell before the lift.
  const auto rowOf = [&](const Cell& cell) { return cell.first - cells.dx + cell.second - cells.dy + shift.x - shift.y; };
  const auto place = [&](const LayerTile& tile) {
    if (failed) return;
    const Cell cell = cellOf(tile);
    const double rise = rises.Of(tile, cells.restY);
    const Role role = roleOf(tile, rise);
    // Animated tiles loop on their own Tiled cell, drawn where Tiled draws them (a layer's offset
    // does not move their cell).
    if (const std::vector<AnimationFrame>* frames = TileAnimation(map, tile.tileset, tile.localId)) {
      failed = !DrawAnimatedTile(map, layer, layerIndex, tile, scale, shift, role == Role::Stands, *frames, pictures,
                                 scenery, error);
      return;
    }
    const double depth = static_cast<double>(cell.first + cell.second + 1);
    const auto prop = props.find(cell);
    if (prop != props.end()) {
      const Cell& front = prop->second;
      if (propsCounted.insert(front).second) ++scenery.props;
      ++scenery.pieces;
      const FrameRequest request = TileFrame(map, layer, tile, scale, cells.restX, cells.restY,
                                             {front.first - cell.first, front.second - cell.second});
      PlaceInRow(scenery, request, front.first + shift.x, shift.y - front.second, rowOf(front), layerIndex,
                 static_cast<double>(front.first + front.second + 1));
      return;
    }
    Cell top;
    if (role == Role::RaisedFloor || (role == Role::Stands && CarriesRaisedGround(map, scenery, layerIndex, cell, rise, top))) {
      // Raised ground is ground to the figures on it and beside it: its place in the list is
      // that of the cell beneath, its tile one cell behind the one it shows, so that no figure
      // on or next to it is drawn under it.
      if (role == Role::RaisedFloor) {
        top = cell;
        ++scenery.raisedFloors;
      } else {
        scenery.underRaised.push_back(cell);
        ++scenery.standing;
      }
      const Cell behind{top.first - 1, top.second - 1};
      const FrameRequest request = TileFrame(map, layer, tile, scale, cells.restX, cells.restY,
                                             {behind.first - cell.first, behind.second - cell.second});
      PlaceInRow(scenery, request, behind.first + shift.x, shift.y - behind.second, rowOf(cell), layerIndex, depth);
      return;
    }
    const FrameRequest request = TileFrame(map, layer, tile, scale, cells.restX, cells.restY);
    if (role == Role::Stands || role == Role::Piece) {
      ++scenery.standing;
      PlaceInRow(scenery, request, cell.first + shift.x, shift.y - cell.second, rowOf(cell), layerIndex, depth);
      return;
    }
    if (Lifted(map, scenery, tile.x, tile.y)) {
      ++scenery.overLifted;
      Place(scenery, Lowered(request), cell.first + shift.x - 1, shift.y - cell.second + 1, layerIndex, depth);
      return;
    }
    const ActionRef ref = scenery.frames.Request(request);
    MapFileStatic object;
    object.x = static_cast<int16_t>(cell.first + shift.x);
    object.y = static_cast<int16_t>(shift.y - cell.second);
    object.spriteId = kFirstTilesetSpriteId + static_cast<int32_t>(tile.tileset);
    object.actionName = ref.name;
    object.directionKey = ref.key;
    scenery.statics.push_back(object);
  };
  // Tiles that overlap their neighbours go in Tiled's order, so the same one lies on top.
  return EachTile(map, layer, pictures, place, error, wide) && !failed;
}

// The flat tiles of lifted layers, by the cell they lie on, before any layer is placed: a
// block learns from them that it carries raised ground.
bool FindRaisedGround(const Map& map, Pictures& pictures, Rises& rises, double groundRise, const Shift& shift,
                      Scenery& scenery, std::string& error) {
  for (size_t layerIndex = 0; layerIndex < map.layers.size(); ++layerIndex) {
    const Layer& layer = map.layers[layerIndex];
    // Only ground that is drawn carries figures.
    if (layer.kind != Layer::Kind::Tiles || !layer.visible || IsCollisionLayer(layer) || OpacityByte(layer.opacity) == 0)
      continue;
    const CellShift cells = LayerCellShift(map, layer);
    if (cells.Lift() == 0) continue;
    const auto floor = [&](const LayerTile& tile) {
      if (Stands(rises.Of(tile, cells.restY), groundRise, map.tileHeight)) return;
      const Cell cell{int64_t{tile.x} + cells.dx, int64_t{tile.y} + cells.dy};
      scenery.raised[cell] = RaisedFloor{cells.Lift(), layerIndex, tile.x + tile.y + shift.x - shift.y};
    };
    if (!EachTile(map, layer, pictures, floor, error)) return false;
  }
  return true;
}

// A note for each shown tile layer with an offset: where its cells went.
void NoteShifts(const Map& map, Scenery& scenery) {
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Tiles || !layer.visible || IsCollisionLayer(layer) ||
        (layer.offsetX == 0 && layer.offsetY == 0))
      continue;
    const CellShift cells = LayerCellShift(map, layer);
    const std::string offset = "(" + Number(layer.offsetX) + ", " + Number(layer.offsetY) + ")";
    const std::string moved = "(x " + Signed(cells.dx) + ", y " + Signed(cells.dy) + ")";
    if (cells.whole)
      scenery.notes.push_back("layer " + Quote(layer.name) + ": offset " + offset + " draws tile (x, y) over cell " +
                              moved + (cells.Lift() > 0 ? ", " + std::to_string(cells.Lift()) + " level(s) up" : ""));
    else
      scenery.notes.push_back("warning: layer " + Quote(layer.name) + ": offset " + offset +
                              " is not a whole number of cells: drawn where Tiled draws it, but walked on and "
                              "ordered as on cell " + moved);
  }
}

}  // namespace

bool DrawLayers(const Map& map, const Scale& scale, const Shift& shift, Pictures& pictures, Scenery& scenery,
                std::string& error) {
  Rises rises(map);
  double groundRise = 0;
  if (!FindGroundRise(map, pictures, rises, groundRise, error) ||
      !FindRaisedGround(map, pictures, rises, groundRise, shift, scenery, error))
    return false;
  NoteShifts(map, scenery);
  bool groundSeen = false;  // the lowest tile layer drawn is the ground: no props in pieces there
  for (size_t layerIndex = 0; layerIndex < map.layers.size(); ++layerIndex) {
    const Layer& layer = map.layers[layerIndex];
    if (layer.kind == Layer::Kind::Image && layer.visible && !IsCollisionLayer(layer)) {
      if (!AddImageLayer(map, layer, scale, shift, pictures.Budget(), scenery.statics, scenery.imageLayers, error))
        return false;
      continue;
    }
    if (layer.kind != Layer::Kind::Tiles) continue;
    if (IsCollisionLayer(layer)) {
      // Never drawn, but its tiles must still be tiles.
      if (!EachTile(map, layer, pictures, [](const LayerTile&) {}, error)) return false;
      continue;
    }
    if (!layer.visible) {
      ++scenery.hiddenLayers;
      continue;
    }
    if (!DrawTileLayer(map, layerIndex, !groundSeen, scale, shift, groundRise, pictures, rises, scenery, error))
      return false;
    groundSeen = true;
  }
  return true;
}

}  // namespace tiled::convert
