// Animated tiles: a tile with a Tiled animation becomes a dynamic object whose action holds the
// animation's frames with Tiled's durations as their delays, and which the map file marks as
// looping, so that the client runs a clock for it.
//
// Where it stands in the depth order: a tile object, or a tile of a tile layer that stands up
// (standing_tiles.h), on its own cell like a still one. A flat tile of a tile layer (animated
// water, lava, grass) cannot stay among the static ground, which has no clock; as a dynamic
// object on its own cell the figures on that cell and in front of it would be drawn under it.
// So it goes on the cell straight behind its own (our (x - 1, y + 1), 20 pixels up on the
// screen) with its frames moved 20 pixels down, back where Tiled draws them: every figure on
// its cell or in front is then drawn over it, and the figures drawn before it stand at least
// 20 pixels behind its centre, above its diamond, which a flat tile does not reach. Tiles of
// later layers on such a cell (shore edges over animated water) go with it, after it, so that
// Tiled's order within the cell holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/png_image.h"
#include "content/tiled/convert/frames.h"
#include "content/tiled/convert/pictures.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/tiled_map.h"

namespace tiled::convert {

// How far a flat animated tile's object stands behind its cell, in our pixels on the screen.
inline constexpr int32_t kLiftedTileRise = 20;

// The animation of a tileset's tile; null when the tile is still.
const std::vector<AnimationFrame>* TileAnimation(const Map& map, size_t tileset, uint32_t localId);

// The animated action of `frames`, each frame's request made by `frameOf` from its tile and
// image. False with `error` when a frame names a tile its tileset does not hold or whose image
// cannot be had.
bool MakeAnimation(const Map& map, size_t tileset, const std::vector<AnimationFrame>& frames, Pictures& pictures,
                   const std::function<FrameRequest(uint32_t, const content::RgbaImage&)>& frameOf,
                   AnimationRequest& animation, std::string& error);

// `request` moved onto the cell behind: its picture kLiftedTileRise pixels lower.
FrameRequest Lowered(FrameRequest request);

// A dynamic object of `animation` on our tile (ourX, ourY), marked looping.
void PlaceAnimated(Scenery& scenery, const AnimationRequest& animation, int64_t ourX, int64_t ourY, size_t layer,
                   double depth);

}  // namespace tiled::convert
