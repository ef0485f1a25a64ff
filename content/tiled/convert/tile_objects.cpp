// Tile objects as dynamic objects: PlaceTileObjects (scenery.h).
#include <algorithm>
#include <cmath>

#include "content/tiled/convert/animated_tiles.h"
#include "content/tiled/convert/quote.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/convert/tile_refs.h"
#include "content/tiled/layer_paint.h"
#include "content/tiled/walkability.h"
#include "content/tiled/layer_shift.h"
#include "content/tiled/map_converter.h"

namespace tiled::convert {

namespace {

// An object's frame: its image scaled to the object's size, its alignment point on the foot
// point, which lies in the diamond of Tiled's cell (a, b).
// `restX` and `restY`: the layer's offset less the cells it moves the object by.
FrameRequest ObjectFrame(const Map& map, const Layer& layer, const Object& object, size_t tileset, uint32_t localId,
                         const content::RgbaImage& image, double width, double height, int64_t a, int64_t b,
                         double restX, double restY, const Scale& scale) {
  const Tileset& set = map.tilesets[tileset];
  const double halfW = map.tileWidth / 2.0;
  const double halfH = map.tileHeight / 2.0;
  // The foot point relative to that tile's centre, in Tiled's screen pixels.
  const double du = object.x / map.tileHeight - (a + 0.5);
  const double dv = object.y / map.tileHeight - (b + 0.5);
  const double footX = (du - dv) * halfW + restX + set.offsetX;
  const double footY = (du + dv) * halfH + restY + set.offsetY;
  FrameRequest request;
  request.tileset = tileset;
  request.localId = localId;
  request.flipH = (object.gid & kFlipHorizontal) != 0;
  request.flipV = (object.gid & kFlipVertical) != 0;
  request.object = true;
  request.left = std::llround((footX - set.objectAlignment.x * width) * scale.x * 256);
  request.top = std::llround((footY - set.objectAlignment.y * height) * scale.y * 256);
  request.scaleX = std::llround(width / image.width * scale.x * 65536);
  request.scaleY = std::llround(height / image.height * scale.y * 65536);
  request.alpha = OpacityByte(layer.opacity);
  request.tint = layer.tint;
  return request;
}

// `listed`: the object's place in its layer's list.
bool PlaceTileObject(const Map& map, size_t layerIndex, const Object& object, size_t listed, const Scale& scale,
                     const Shift& shift, Pictures& pictures, Scenery& scenery, std::string& error) {
  const std::string where = "object " + std::to_string(object.id) + (object.name.empty() ? "" : " " + Quote(object.name));
  if (object.rotation != 0) {
    error = map.path + ": " + where + " is rotated; rotated tile objects are not supported";
    return false;
  }
  size_t tileset = 0;
  uint32_t localId = 0;
  if (!CheckTile(map, object.gid, [&] { return where; }, tileset, localId, error)) return false;
  const content::RgbaImage* image = pictures.Tile(tileset, localId, error);
  if (image == nullptr) return false;
  const double width = object.width > 0 ? object.width : image->width;
  const double height = object.height > 0 ? object.height : image->height;
  int64_t a = 0;
  int64_t b = 0;
  if (!FootCell(map, object, a, b) || !std::isfinite(width) || !std::isfinite(height) || width > 1e6 || height > 1e6) {
    error = map.path + ": " + where + " has an unusable position or size";
    return false;
  }
  // On the cell it is drawn over (layer_shift.h), sorted in the row of the ground beneath.
  const Layer& layer = map.layers[layerIndex];
  const CellShift cells = LayerCellShift(map, layer);
  const Cell foot{a + cells.dx, b + cells.dy};
  const int64_t ourX = foot.first + shift.x;
  const int64_t ourY = shift.y - foot.second;
  if (ourX < INT16_MIN || ourX > INT16_MAX || ourY < INT16_MIN || ourY > INT16_MAX) {
    error = map.path + ": " + where + " lies too far outside the map";
    return false;
  }
  const FrameRequest request =
      ObjectFrame(map, layer, object, tileset, localId, *image, width, height, a, b, cells.restX, cells.restY, scale);
  if (request.scaleX <= 0 || request.scaleY <= 0) {
    error = map.path + ": " + where + " has no size";
    return false;
  }
  ++scenery.tileObjects;
  int64_t row = a + b + shift.x - shift.y;
  size_t sortLayer = layerIndex;
  bool above = false;
  // On raised ground: drawn after it, in its row, not hidden by the ground it stands on.
  const auto raised = scenery.raised.find(foot);
  if (raised != scenery.raised.end() && raised->second.lift > cells.Lift()) {
    row = raised->second.row;
    sortLayer = std::max(sortLayer, raised->second.layer);
    above = true;
  }
  const double depth = object.x / map.tileHeight + object.y / map.tileHeight;
  if (const std::vector<AnimationFrame>* frames = TileAnimation(map, tileset, localId)) {
    // Each frame at the object's size, from its own tile's picture.
    AnimationRequest animation;
    const auto frameOf = [&](uint32_t frameId, const content::RgbaImage& frameImage) {
      const double frameWidth = object.width > 0 ? object.width : frameImage.width;
      const double frameHeight = object.height > 0 ? object.height : frameImage.height;
      return ObjectFrame(map, layer, object, tileset, frameId, frameImage, frameWidth, frameHeight, a, b, cells.restX,
                         cells.restY, scale);
    };
    if (!MakeAnimation(map, tileset, *frames, pictures, frameOf, animation, error)) return false;
    for (const FrameRequest& frame : animation.frames) {
      if (frame.scaleX <= 0 || frame.scaleY <= 0) {
        error = map.path + ": " + where + " has no size";
        return false;
      }
    }
    PlaceAnimated(scenery, animation, ourX, ourY, sortLayer, depth);
    scenery.placed.back().row = row;
    scenery.placed.back().above = above;
  } else {
    PlaceInRow(scenery, request, ourX, ourY, row, sortLayer, depth, above);
  }
  Placed& placed = scenery.placed.back();
  placed.objectLayer = layerIndex;
  placed.listed = listed;
  placed.drawKey = layer.indexOrder ? static_cast<double>(listed) : object.y;
  // Its picture on our screen: the tile's drawing point, the frame's place and size.
  const double pointX = static_cast<double>(ourX + ourY) * (kTileWidth / 2);
  const double pointY = static_cast<double>(ourX - ourY) * (kTileHeight / 2);
  placed.box[0] = pointX + request.left / 256.0;
  placed.box[1] = pointY + request.top / 256.0;
  placed.box[2] = placed.box[0] + image->width * (request.scaleX / 65536.0);
  placed.box[3] = placed.box[1] + image->height * (request.scaleY / 65536.0);
  return true;
}

}  // namespace

bool PlaceTileObjects(const Map& map, const Scale& scale, const Shift& shift, Pictures& pictures, Scenery& scenery,
                      std::string& error) {
  for (size_t layerIndex = 0; layerIndex < map.layers.size(); ++layerIndex) {
    const Layer& layer = map.layers[layerIndex];
    if (layer.kind != Layer::Kind::Objects || !layer.visible || IsCollisionLayer(layer)) continue;
    for (size_t listed = 0; listed < layer.objects.size(); ++listed) {
      const Object& object = layer.objects[listed];
      // The start marker's own picture would stand where the figures already do.
      if (&object == scenery.startMarker || !object.visible || object.gid == 0) continue;
      if (!PlaceTileObject(map, layerIndex, object, listed, scale, shift, pictures, scenery, error)) return false;
    }
  }
  return true;
}

}  // namespace tiled::convert
