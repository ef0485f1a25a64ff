// Tile layers as objects: the part of DrawLayers (scenery.h) that reads tiles.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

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

// Every tile `layer` draws, handed to `visit`; false with `error` at the first that is
// unsupported or whose image cannot be had.
template <class Visit>
bool EachTile(const Map& map, const Layer& layer, Pictures& pictures, const Visit& visit, std::string& error) {
  for (int32_t ty = 0; ty < layer.height; ++ty) {
    for (int32_t tx = 0; tx < layer.width; ++tx) {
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

// What a drawn tile is to the depth order.
enum class Role { Ground, Stands, Piece, RaisedFloor };

struct Drawn {
  LayerTile tile;
  Cell cell;       // the cell it is drawn over
  Role role = Role::Ground;
  double rise = 0;
};

// Props cut into grid-sized pieces: larger groups are walls or whole woods, whose pieces are
// better ordered one by one.
constexpr int64_t kMaxPropSide = 12;
constexpr size_t kMaxPropPieces = 64;

// The props of a layer: 8-connected groups of its upright tiles (those that stand and the
// pieces) holding at least one piece, with the tiles right below a piece (the trunk under a
// crown, a wall's foot) that belong to its picture. Each group by its tiles' indices.
std::vector<std::vector<size_t>> FindProps(const std::vector<Drawn>& drawn) {
  std::map<Cell, size_t> at;
  for (size_t i = 0; i < drawn.size(); ++i) at[drawn[i].cell] = i;
  const auto upright = [&](size_t i) { return drawn[i].role == Role::Stands || drawn[i].role == Role::Piece; };
  std::vector<int8_t> seen(drawn.size(), 0);
  std::vector<std::vector<size_t>> props;
  for (size_t first = 0; first < drawn.size(); ++first) {
    if (seen[first] != 0 || drawn[first].role != Role::Piece) continue;
    std::vector<size_t> group = {first};
    seen[first] = 1;
    for (size_t next = 0; next < group.size(); ++next) {
      const Drawn& here = drawn[group[next]];
      if (!upright(group[next])) continue;  // a foot joins, but leads nowhere
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
          const auto it = at.find({here.cell.first + dx, here.cell.second + dy});
          if (it == at.end() || seen[it->second] != 0) continue;
          const bool below = here.role == Role::Piece && dx == 1 && dy == 1 && drawn[it->second].role == Role::Ground;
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
    props.push_back(std::move(group));
  }
  return props;
}

bool FitsOneProp(const std::vector<Drawn>& drawn, const std::vector<size_t>& group) {
  if (group.size() > kMaxPropPieces) return false;
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  for (size_t i : group) {
    minX = std::min(minX, drawn[i].cell.first), maxX = std::max(maxX, drawn[i].cell.first);
    minY = std::min(minY, drawn[i].cell.second), maxY = std::max(maxY, drawn[i].cell.second);
  }
  return maxX - minX < kMaxPropSide && maxY - minY < kMaxPropSide;
}

// Whether the standing tile `d` is a block carrying raised ground on its top: a flat tile of
// a layer after `layerIndex`, lifted by as many levels as the block rises, lies on the cell
// it is drawn over. `top` is then that cell.
bool CarriesRaisedGround(const Map& map, const Scenery& scenery, size_t layerIndex, const Drawn& d, Cell& top) {
  const int64_t levels = std::llround(d.rise / map.tileHeight);
  if (levels < 1 ||
      std::fabs(d.rise - static_cast<double>(levels) * map.tileHeight) > std::max(1.0, map.tileHeight / 8.0))
    return false;
  top = {d.cell.first - levels, d.cell.second - levels};
  const auto it = scenery.raised.find(top);
  return it != scenery.raised.end() && it->second.lift == levels && it->second.layer > layerIndex;
}

// A shown tile layer: its standing tiles and props placed for the depth sort, raised ground
// placed so that figures on it are drawn over it, the rest static ground.
bool DrawTileLayer(const Map& map, size_t layerIndex, bool groundLayer, const Scale& scale, const Shift& shift,
                   double groundRise, Pictures& pictures, Rises& rises, Scenery& scenery, std::string& error) {
  const Layer& layer = map.layers[layerIndex];
  if (OpacityByte(layer.opacity) == 0) return EachTile(map, layer, pictures, [](const LayerTile&) {}, error);
  const CellShift cells = LayerCellShift(map, layer);
  std::vector<Drawn> drawn;
  const auto classify = [&](const LayerTile& tile) {
    Drawn d{tile, {int64_t{tile.x} + cells.dx, int64_t{tile.y} + cells.dy}};
    d.rise = rises.Of(tile, cells.restY);
    if (Stands(d.rise, groundRise, map.tileHeight)) d.role = Role::Stands;
    else if (cells.Lift() > 0) d.role = Role::RaisedFloor;
    else if (!groundLayer && Upright(rises.Reach(tile, cells.restX, cells.restY), map.tileHeight)) d.role = Role::Piece;
    drawn.push_back(d);
  };
  if (!EachTile(map, layer, pictures, classify, error)) return false;
  // The map's own cells fit (PlaceMap): a moved layer's may not.
  for (const Drawn& d : drawn) {
    if (cells.dx == 0 && cells.dy == 0) break;
    const int64_t x = d.cell.first + shift.x;
    const int64_t y = shift.y - d.cell.second;
    // One cell of room for raised ground, whose tile is set a cell behind.
    if (x - 1 < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y + 1 > INT16_MAX) {
      error = map.path + ": layer " + Quote(layer.name) + ": its offset moves tiles too far for 16-bit tile coordinates";
      return false;
    }
  }
  // Sorted in the row of the ground beneath: the tile's own cell before the lift.
  const auto rowOf = [&](const Cell& cell) {
    return cell.first - cells.dx + cell.second - cells.dy + shift.x - shift.y;
  };
  std::vector<int8_t> done(drawn.size(), 0);
  for (const std::vector<size_t>& group : FindProps(drawn)) {
    if (!FitsOneProp(drawn, group)) continue;
    // One depth for the whole prop: its front corner, so that a figure behind any piece is
    // behind all of it.
    Cell front{INT64_MIN, INT64_MIN};
    for (size_t i : group) front = {std::max(front.first, drawn[i].cell.first), std::max(front.second, drawn[i].cell.second)};
    ++scenery.props;
    for (size_t i : group) {
      const Drawn& d = drawn[i];
      const Cell back{front.first - d.cell.first, front.second - d.cell.second};
      const FrameRequest request = TileFrame(map, layer, d.tile, scale, cells.restX, cells.restY, back);
      PlaceInRow(scenery, request, front.first + shift.x, shift.y - front.second, rowOf(front), layerIndex,
                 static_cast<double>(front.first + front.second + 1));
      ++scenery.pieces;
      done[i] = 1;
    }
  }
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (done[i] != 0) continue;
    const Drawn& d = drawn[i];
    const FrameRequest request = TileFrame(map, layer, d.tile, scale, cells.restX, cells.restY);
    const double depth = static_cast<double>(d.cell.first + d.cell.second + 1);
    Cell top;
    if (d.role == Role::RaisedFloor || (d.role == Role::Stands && CarriesRaisedGround(map, scenery, layerIndex, d, top))) {
      // Raised ground is ground to the figures on it and beside it: its place in the list is
      // that of the cell beneath, its tile one cell behind the one it shows, so that no figure
      // on or next to it is drawn under it.
      if (d.role == Role::RaisedFloor) {
        top = d.cell;
        ++scenery.raisedFloors;
      } else {
        scenery.underRaised.push_back(d.cell);
        ++scenery.standing;
      }
      const Cell behind{top.first - 1, top.second - 1};
      const FrameRequest from = TileFrame(map, layer, d.tile, scale, cells.restX, cells.restY,
                                          {behind.first - d.cell.first, behind.second - d.cell.second});
      PlaceInRow(scenery, from, behind.first + shift.x, shift.y - behind.second, rowOf(d.cell), layerIndex, depth);
      continue;
    }
    if (d.role == Role::Stands || d.role == Role::Piece) {
      ++scenery.standing;
      PlaceInRow(scenery, request, d.cell.first + shift.x, shift.y - d.cell.second, rowOf(d.cell), layerIndex, depth);
      continue;
    }
    const ActionRef ref = scenery.frames.Request(request);
    MapFileStatic object;
    object.x = static_cast<int16_t>(d.cell.first + shift.x);
    object.y = static_cast<int16_t>(shift.y - d.cell.second);
    object.spriteId = kFirstTilesetSpriteId + static_cast<int32_t>(d.tile.tileset);
    object.actionName = ref.name;
    object.directionKey = ref.key;
    scenery.statics.push_back(object);
  }
  return true;
}

// The flat tiles of lifted layers, by the cell they lie on, before any layer is placed: a
// block learns from them that it carries raised ground.
bool FindRaisedGround(const Map& map, Pictures& pictures, Rises& rises, double groundRise, const Shift& shift,
                      Scenery& scenery, std::string& error) {
  for (size_t layerIndex = 0; layerIndex < map.layers.size(); ++layerIndex) {
    const Layer& layer = map.layers[layerIndex];
    if (layer.kind != Layer::Kind::Tiles || !layer.visible || IsCollisionLayer(layer)) continue;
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
    if (layer.kind == Layer::Kind::Image && layer.visible) {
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
