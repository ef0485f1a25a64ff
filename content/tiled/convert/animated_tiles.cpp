/*
 * Turns a tile's animation into a looping object. TileAnimation finds the frames, MakeAnimation
 * has the callback make a request from each frame's image, and PlaceAnimated gets an action for
 * the whole animation and appends the object to the scenery.
 */
#include "content/tiled/convert/animated_tiles.h"

#include "content/tiled/convert/quote.h"
#include "content/tiled/convert/tile_refs.h"
#include "content/tiled/map_converter.h"

namespace tiled::convert {

// The result points into `map`, so it is good only while the map's tiles stay unchanged.
const std::vector<AnimationFrame>* TileAnimation(const Map& map, size_t tileset, uint32_t localId) {
  const auto& tiles = map.tilesets[tileset].tiles;
  const auto it = tiles.find(localId);
  return it == tiles.end() || it->second.animation.empty() ? nullptr : &it->second.animation;
}

bool MakeAnimation(const Map& map, size_t tileset, const std::vector<AnimationFrame>& frames, Pictures& pictures,
                   const std::function<FrameRequest(uint32_t, const content::RgbaImage&)>& frameOf,
                   AnimationRequest& animation, std::string& error) {
  const Tileset& set = map.tilesets[tileset];
  animation = AnimationRequest{};
  for (const AnimationFrame& frame : frames) {
    if (!Holds(set, frame.localId)) {
      error = set.origin + ": tileset " + Quote(set.name) + ": an animation frame names tile " +
              std::to_string(frame.localId) + ", which the tileset does not hold";
      return false;
    }
    const content::RgbaImage* image = pictures.Tile(tileset, frame.localId, error);
    if (image == nullptr) return false;
    // Frames and delays grow together, so equal indexes belong together. After a failure
    // `animation` holds just the frames before the failing one.
    animation.frames.push_back(frameOf(frame.localId, *image));
    animation.delays.push_back(frame.duration);
  }
  return true;
}

FrameRequest Lowered(FrameRequest request) {
  // `top` is in 1/256 pixel, so 20 pixels add 5120.
  request.top += int64_t{kLiftedTileRise} * 256;
  return request;
}

void PlaceAnimated(Scenery& scenery, const AnimationRequest& animation, int64_t ourX, int64_t ourY, size_t layer,
                   double depth) {
  // Needs at least one frame; the first one's tileset picks the sprite for all.
  const FrameRequest& first = animation.frames.front();
  const ActionRef ref = scenery.frames.Request(animation);
  Placed entry;
  entry.object.x = entry.object.x2 = static_cast<int16_t>(ourX);
  entry.object.y = entry.object.y2 = static_cast<int16_t>(ourY);
  entry.object.spriteId = kFirstTilesetSpriteId + static_cast<int32_t>(first.tileset);
  entry.object.actionName = ref.name;
  entry.object.directionKey = ref.key;
  // Tile (5, 3) is in row 2 and the cell straight behind it, (4, 4), in row 0.
  entry.row = ourX - ourY;
  entry.layer = layer;
  entry.depth = depth;
  entry.looping = true;
  scenery.placed.push_back(entry);
  ++scenery.animated;
}

}  // namespace tiled::convert
