/*
 * Turns each piece that CutImageLayer delivers into a static object and a one-frame action. The
 * two are tied by the direction key, which is the action's index in the shared sprite.
 */
#include "content/tiled/convert/image_layers.h"

#include "content/tiled/convert/frames.h"
#include "content/tiled/convert/quote.h"
#include "content/tiled/image_layer.h"
#include "content/tiled/map_converter.h"

namespace tiled::convert {

// Tileset sprites are numbered by tileset index, so with 3 tilesets this is the first id plus 3.
int32_t ImageLayerSpriteId(const Map& map) {
  return kFirstTilesetSpriteId + static_cast<int32_t>(map.tilesets.size());
}

bool AddImageLayer(const Map& map, const Layer& layer, const Scale& scale, const Shift& shift,
                   content::PictureBudget& budget, std::vector<MapFileStatic>& statics, SpriteFileBuilder& sprite,
                   std::string& error) {
  const std::string what = map.path + ": image layer " + Quote(layer.name) + ": a piece of the picture";
  return CutImageLayer(map, layer, scale.x, scale.y, budget, [&](ImagePiece&& piece, std::string& why) {
    MapFileStatic object;
    object.x = static_cast<int16_t>(piece.tileX + shift.x);
    // Our y runs against the piece's: with a shift of 100, tileY 30 lands on 70.
    object.y = static_cast<int16_t>(shift.y - piece.tileY);
    object.spriteId = ImageLayerSpriteId(map);
    object.actionName = "image";
    // Read before AddAction raises the count, so keys run on across layers.
    object.directionKey = static_cast<int32_t>(sprite.ActionCount());
    statics.push_back(object);
    content::PictureCharge working(budget);
    const uint64_t pixels = uint64_t(piece.image.width) * uint64_t(piece.image.height);
    if (!working.Take(MakeFrameBytes(pixels), what, why)) return false;
    const SpriteFileAction action{"image", object.directionKey, {MakeFrame(piece.image, piece.originX, piece.originY)}};
    const SpriteFileFrame& frame = action.frames[0];
    // The 1 is the pixel format, so `sprite` must have been built with format 1.
    return AddAction(budget, sprite, action, SingleFrameActionBytes(frame.width, frame.height, 1, !frame.plane.empty()),
                     what, why);
  }, error);
}

}  // namespace tiled::convert
