// Image layers as scenery: the layer's picture (repeated across the map's area when the layer
// says so) scaled onto our pixel grid and cut into pieces, each hung on the map tile nearest
// to it so that frame anchors stay small.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/picture_budget.h"
#include "content/png_image.h"
#include "content/tiled/tiled_map.h"

namespace tiled {

struct ImagePiece {
  content::RgbaImage image;  // opacity and tint applied
  int32_t tileX = 0;         // the Tiled tile it hangs on
  int32_t tileY = 0;
  int32_t originX = 0;       // its top-left corner from that tile's drawing point (the diamond's centre)
  int32_t originY = 0;
};

// Pieces of at most this many of our pixels a side.
inline constexpr int32_t kImagePieceSide = 256;

// `layer` of an isometric `map` whose tiles are scaled by scaleX x scaleY onto ours, handed
// to `take` a piece at a time, so that only the picture and one piece are held. No pieces for a
// layer without a picture or one that is wholly transparent. What the cutting holds (the
// picture, and the piece while `take` has it) is taken from `budget` and given back when it is
// let go; what `take` keeps is its own to count. False with `error` when the picture cannot be
// read, lies too far from the map or passes the budget, or when `take` says false (its own
// `error`).
bool CutImageLayer(const Map& map, const Layer& layer, double scaleX, double scaleY, content::PictureBudget& budget,
                   const std::function<bool(ImagePiece&& piece, std::string& error)>& take, std::string& error);

}  // namespace tiled
