// Tile layers as objects: the part of DrawLayers (scenery.h) that reads tiles.
#include <cmath>
#include <map>
#include <tuple>

#include "content/tiled/convert/animated_tiles.h"
#include "content/tiled/convert/image_layers.h"
#include "content/tiled/convert/quote.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/convert/tile_refs.h"
#include "content/tiled/layer_paint.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/standing_tiles.h"
#include "content/tiled/walkability.h"

namespace tiled::convert {

namespace {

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

// How far a tile's picture rises above the top corner of its diamond, in Tiled's pixels; each
// picture's topmost row is looked for once.
class Rises {
 public:
  explicit Rises(const Map& map) : map_(map) {}

  double Of(const LayerTile& tile, double offsetY) {
    const bool flipV = (tile.gid & kFlipVertical) != 0;
    const auto key = std::make_tuple(tile.tileset, tile.localId, flipV);
    auto it = topRows_.find(key);
    if (it == topRows_.end()) it = topRows_.emplace(key, TopmostOpaqueRow(tile.image, flipV)).first;
    // The image's bottom sits on the diamond's bottom corner, moved by the offsets.
    return tile.image.height - it->second - map_.tileHeight - map_.tilesets[tile.tileset].offsetY - offsetY;
  }

 private:
  const Map& map_;
  std::map<std::tuple<size_t, uint32_t, bool>, int32_t> topRows_;
};

// The ground's own rise, from the lowest tile layer drawn.
bool FindGroundRise(const Map& map, Pictures& pictures, Rises& rises, double& groundRise, std::string& error) {
  std::vector<double> groundRises;
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Tiles || !layer.visible || IsCollisionLayer(layer)) continue;
    const auto rise = [&](const LayerTile& tile) { groundRises.push_back(rises.Of(tile, layer.offsetY)); };
    if (!EachTile(map, layer, pictures, rise, error)) return false;
    break;
  }
  groundRise = GroundRise(std::move(groundRises));
  return true;
}

// The frame of a layer's tile: the image's bottom-left on the diamond's left and bottom
// corners, plus the offsets.
FrameRequest TileFrame(const Map& map, const Layer& layer, const LayerTile& tile, const Scale& scale) {
  const Tileset& set = map.tilesets[tile.tileset];
  FrameRequest request;
  request.tileset = tile.tileset;
  request.localId = tile.localId;
  request.flipH = (tile.gid & kFlipHorizontal) != 0;
  request.flipV = (tile.gid & kFlipVertical) != 0;
  const double halfW = map.tileWidth / 2.0;
  const double halfH = map.tileHeight / 2.0;
  const double height = tile.image.height;
  const double left = (-halfW + set.offsetX + layer.offsetX) * scale.x;
  const double top = (halfH + set.offsetY + layer.offsetY - height) * scale.y;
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
    const FrameRequest request = TileFrame(map, layer, LayerTile{tile.x, tile.y, tile.gid, tile.tileset, localId, image}, scale);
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

// A shown tile layer: its standing tiles placed for the depth sort, the rest static ground.
bool DrawTileLayer(const Map& map, size_t layerIndex, const Scale& scale, const Shift& shift, double groundRise,
                   Pictures& pictures, Rises& rises, Scenery& scenery, std::string& error) {
  const Layer& layer = map.layers[layerIndex];
  bool failed = false;
  const auto draw = [&](const LayerTile& tile) {
    if (failed || OpacityByte(layer.opacity) == 0) return;
    const FrameRequest request = TileFrame(map, layer, tile, scale);
    const bool stands = Stands(rises.Of(tile, layer.offsetY), groundRise, map.tileHeight);
    if (const std::vector<AnimationFrame>* frames = TileAnimation(map, tile.tileset, tile.localId)) {
      failed = !DrawAnimatedTile(map, layer, layerIndex, tile, scale, shift, stands, *frames, pictures, scenery, error);
      return;
    }
    if (stands) {
      ++scenery.standing;
      Place(scenery, request, tile.x + shift.x, shift.y - tile.y, layerIndex, tile.x + tile.y + 1.0);
      return;
    }
    if (Lifted(map, scenery, tile.x, tile.y)) {
      ++scenery.overLifted;
      Place(scenery, Lowered(request), tile.x + shift.x - 1, shift.y - tile.y + 1, layerIndex, tile.x + tile.y + 1.0);
      return;
    }
    const ActionRef ref = scenery.frames.Request(request);
    MapFileStatic object;
    object.x = static_cast<int16_t>(tile.x + shift.x);
    object.y = static_cast<int16_t>(shift.y - tile.y);
    object.spriteId = kFirstTilesetSpriteId + static_cast<int32_t>(tile.tileset);
    object.actionName = ref.name;
    object.directionKey = ref.key;
    scenery.statics.push_back(object);
  };
  return EachTile(map, layer, pictures, draw, error) && !failed;
}

}  // namespace

bool DrawLayers(const Map& map, const Scale& scale, const Shift& shift, Pictures& pictures, Scenery& scenery,
                std::string& error) {
  Rises rises(map);
  double groundRise = 0;
  if (!FindGroundRise(map, pictures, rises, groundRise, error)) return false;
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
    if (!DrawTileLayer(map, layerIndex, scale, shift, groundRise, pictures, rises, scenery, error)) return false;
  }
  return true;
}

}  // namespace tiled::convert
