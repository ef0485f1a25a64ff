// Tile objects as dynamic objects: PlaceTileObjects (scenery.h).
#include <cmath>

#include "content/tiled/convert/animated_tiles.h"
#include "content/tiled/convert/quote.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/convert/tile_refs.h"
#include "content/tiled/layer_paint.h"

namespace tiled::convert {

namespace {

// An object's frame: its image scaled to the object's size, its alignment point on the foot
// point, which lies in the diamond of Tiled's cell (a, b).
FrameRequest ObjectFrame(const Map& map, const Layer& layer, const Object& object, size_t tileset, uint32_t localId,
                         const content::RgbaImage& image, double width, double height, int64_t a, int64_t b,
                         const Scale& scale) {
  const Tileset& set = map.tilesets[tileset];
  const double halfW = map.tileWidth / 2.0;
  const double halfH = map.tileHeight / 2.0;
  // The foot point relative to that tile's centre, in Tiled's screen pixels.
  const double du = object.x / map.tileHeight - (a + 0.5);
  const double dv = object.y / map.tileHeight - (b + 0.5);
  const double footX = (du - dv) * halfW + layer.offsetX + set.offsetX;
  const double footY = (du + dv) * halfH + layer.offsetY + set.offsetY;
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

bool PlaceTileObject(const Map& map, size_t layerIndex, const Object& object, const Scale& scale, const Shift& shift,
                     Pictures& pictures, Scenery& scenery, std::string& error) {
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
  const int64_t ourX = a + shift.x;
  const int64_t ourY = shift.y - b;
  if (ourX < INT16_MIN || ourX > INT16_MAX || ourY < INT16_MIN || ourY > INT16_MAX) {
    error = map.path + ": " + where + " lies too far outside the map";
    return false;
  }
  const Layer& layer = map.layers[layerIndex];
  const FrameRequest request = ObjectFrame(map, layer, object, tileset, localId, *image, width, height, a, b, scale);
  if (request.scaleX <= 0 || request.scaleY <= 0) {
    error = map.path + ": " + where + " has no size";
    return false;
  }
  ++scenery.tileObjects;
  const double depth = object.x / map.tileHeight + object.y / map.tileHeight;
  if (const std::vector<AnimationFrame>* frames = TileAnimation(map, tileset, localId)) {
    // Each frame at the object's size, from its own tile's picture.
    AnimationRequest animation;
    const auto frameOf = [&](uint32_t frameId, const content::RgbaImage& frameImage) {
      const double frameWidth = object.width > 0 ? object.width : frameImage.width;
      const double frameHeight = object.height > 0 ? object.height : frameImage.height;
      return ObjectFrame(map, layer, object, tileset, frameId, frameImage, frameWidth, frameHeight, a, b, scale);
    };
    if (!MakeAnimation(map, tileset, *frames, pictures, frameOf, animation, error)) return false;
    for (const FrameRequest& frame : animation.frames) {
      if (frame.scaleX <= 0 || frame.scaleY <= 0) {
        error = map.path + ": " + where + " has no size";
        return false;
      }
    }
    PlaceAnimated(scenery, animation, ourX, ourY, layerIndex, depth);
    return true;
  }
  Place(scenery, request, ourX, ourY, layerIndex, depth);
  return true;
}

}  // namespace

bool PlaceTileObjects(const Map& map, const Scale& scale, const Shift& shift, Pictures& pictures, Scenery& scenery,
                      std::string& error) {
  for (size_t layerIndex = 0; layerIndex < map.layers.size(); ++layerIndex) {
    const Layer& layer = map.layers[layerIndex];
    if (layer.kind != Layer::Kind::Objects || !layer.visible) continue;
    for (const Object& object : layer.objects) {
      // The start marker's own picture would stand where the figures already do.
      if (&object == scenery.startMarker || !object.visible || object.gid == 0) continue;
      if (!PlaceTileObject(map, layerIndex, object, scale, shift, pictures, scenery, error)) return false;
    }
  }
  return true;
}

}  // namespace tiled::convert
