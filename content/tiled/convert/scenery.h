// The tiles and depth stage: tile layers, image layers and tile objects as the map file's
// objects. Ground tiles become static objects in layer order, then row order; tiles that stand
// up from the ground (standing_tiles.h) and tile objects become dynamic ones, sorted back to
// front so the client can draw the figures among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/map_writer.h"
#include "content/sprite_writer.h"
#include "content/tiled/convert/accept.h"
#include "content/tiled/convert/frames.h"
#include "content/tiled/convert/pictures.h"
#include "content/tiled/convert/placement.h"
#include "content/tiled/tiled_map.h"

namespace tiled::convert {

// A dynamic object before the depth sort, with what orders it within its screen row.
struct Placed {
  MapFileDynamic object;
  size_t layer = 0;  // the Tiled layer it comes from
  double depth = 0;  // its foot point's x + y in Tiled's cells
  bool looping = false;  // an animated tile: the map file marks it for a looping clock
};

struct Scenery {
  std::vector<MapFileStatic> statics;  // the ground and the image layers' pieces, in drawing order
  std::vector<Placed> placed;          // tiles standing up and tile objects, back to front once sorted
  FrameRequests frames;                // the tilesets' frames both use
  SpriteFileBuilder imageLayers{SpriteFile{}};  // every image layer's pieces, one action each
  size_t hiddenLayers = 0;  // tile layers not drawn for being hidden
  size_t standing = 0;      // tiles of tile layers that stand up
  size_t tileObjects = 0;
  size_t animated = 0;    // animated tiles and tile objects, each looping
  size_t overLifted = 0;  // still tiles moved with a lifted animated tile under them
  // Tiled cells (row by row) whose flat animated tile was moved behind its cell
  // (animated_tiles.h): the tiles of later layers there follow it. Empty until one is.
  std::vector<uint8_t> liftedCells;
  // The tile object that marks the start, not drawn: the figures stand there instead.
  const Object* startMarker = nullptr;
};

// Every layer in Tiled's order: tile layers' tiles as objects, shown image layers through
// AddImageLayer; a collision layer's tiles are checked but not drawn. False with `error` at
// the first tile or picture that cannot be had.
bool DrawLayers(const Map& map, const Scale& scale, const Shift& shift, Pictures& pictures, Scenery& scenery,
                std::string& error);

// Shown tile objects of shown object layers, each a dynamic object on the tile whose diamond
// holds its foot point. False with `error` for a rotated, unplaceable or empty one.
bool PlaceTileObjects(const Map& map, const Scale& scale, const Shift& shift, Pictures& pictures, Scenery& scenery,
                      std::string& error);

// A dynamic object of `request`'s frame, on our tile (ourX, ourY).
void Place(Scenery& scenery, const FrameRequest& request, int64_t ourX, int64_t ourY, size_t layer, double depth);

// Back to front: by the tile's screen row (our x - y); within a row, in Tiled's drawing order:
// layer by layer, and within a layer by the foot point.
void SortBackToFront(std::vector<Placed>& placed);

}  // namespace tiled::convert
