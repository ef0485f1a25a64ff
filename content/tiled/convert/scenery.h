// The tiles and depth stage: tile layers, image layers and tile objects as the map file's
// objects. Ground tiles become static objects in layer order, then row order; tiles that stand
// up from the ground (standing_tiles.h) and tile objects become dynamic ones, sorted back to
// front so the client can draw the figures among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <climits>
#include <map>
#include <string>
#include <utility>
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
  int64_t row = 0;   // the screen row it is sorted in (our x - y): of the ground beneath it
  size_t layer = 0;  // the Tiled layer it comes from
  bool above = false;  // it stands on raised ground of its layer: drawn after that ground
  double depth = 0;  // its foot point's x + y in Tiled's cells
  // Tile objects: their object layer, and where Tiled draws them within it (their y, or their
  // place in the list for a layer drawn as listed), then their place in the list.
  size_t objectLayer = SIZE_MAX;
  double drawKey = 0;
  size_t listed = 0;
  double box[4] = {0, 0, 0, 0};  // tile objects: the picture's left, top, right, bottom in our pixels
  bool looping = false;  // an animated tile: the map file marks it for a looping clock
};

// A tile of a lifted layer (layer_shift.h) that lies flat: ground `lift` levels up, on the
// Tiled cell it is drawn over.
struct RaisedFloor {
  int32_t lift = 0;
  size_t layer = 0;
  int64_t row = 0;  // our row of the ground beneath it
};

// Tiled cells, keyed as (x, y).
using Cell = std::pair<int64_t, int64_t>;

struct Scenery {
  std::vector<MapFileStatic> statics;  // the ground and the image layers' pieces, in drawing order
  std::vector<Placed> placed;          // tiles standing up and tile objects, back to front once sorted
  FrameRequests frames;                // the tilesets' frames both use
  SpriteFileBuilder imageLayers{SpriteFile{}};  // every image layer's pieces, one action each
  size_t hiddenLayers = 0;  // tile layers not drawn for being hidden
  size_t standing = 0;      // tiles of tile layers that stand up
  size_t tileObjects = 0;
  size_t raisedFloors = 0;  // flat tiles of lifted layers
  size_t pieces = 0;        // tiles of tile layers drawn as parts of a larger prop
  size_t props = 0;         // the props they make up
  std::map<Cell, RaisedFloor> raised;  // by the cell each lies on (the last layer's wins)
  std::vector<Cell> underRaised;       // cells a block that carries raised ground stands on
  size_t blockedUnderRaised = 0;       // of those, the ones blocked: no raised ground on them
  std::vector<std::string> notes;      // layers moved to whole cells, or rounded to them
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
// The same, sorted in `row` (our x - y) rather than its own tile's.
void PlaceInRow(Scenery& scenery, const FrameRequest& request, int64_t ourX, int64_t ourY, int64_t row, size_t layer,
                double depth, bool above = false);

// The cells under blocks that carry raised ground (Scenery::underRaised) blocked on `grid`,
// unless raised ground lies on them too.
void BlockUnderRaisedGround(Scenery& scenery, const Shift& shift, Grid& grid);

// Back to front: by the screen row of the ground beneath (our x - y); within a row, in
// Tiled's drawing order: layer by layer, and within a layer by the foot point. Then, within
// each object layer, tile objects whose pictures overlap are drawn in the order Tiled draws
// them (by y, or as listed): the layer's objects take the places they got in an order that
// keeps theirs wherever no overlap says otherwise.
void SortBackToFront(std::vector<Placed>& placed);

}  // namespace tiled::convert
