/*
 * Checks a parsed map before conversion and derives the scale to our tiles. AcceptMap runs the
 * grid, layer and tileset checks in that order and stops at the first failure, whose message stays
 * in `error`. The scale is set only once all three have passed, so its divisions rely on the grid
 * check having refused tile sizes of zero or less.
 */
#include "content/tiled/convert/accept.h"

#include <cmath>
#include <cstdlib>

#include "content/tiled/convert/quote.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/tileset_files.h"

namespace tiled::convert {

namespace {

// Offsets beyond this in Tiled's pixels cannot be drawn anywhere sensible.
constexpr double kMaxOffset = 100000;

bool CheckGrid(const Map& map, std::string& error) {
  const std::string& where = map.path + ": ";
  // The readers crop infinite maps and re-index staggered ones: what arrives here is finite.
  if (map.infinite) {
    error = where + "an infinite map must be cropped before it converts";
    return false;
  }
  if (map.orientation == "orthogonal") {
    error = where + "orthogonal maps are not supported; only isometric maps convert";
    return false;
  }
  if (map.orientation == "hexagonal") {
    error = where + "hexagonal maps are not supported; only isometric maps convert";
    return false;
  }
  if (map.orientation != "isometric") {
    error = where + "unknown map orientation " + Quote(map.orientation) + "; only isometric maps convert";
    return false;
  }
  if (map.tileWidth <= 0 || map.tileHeight <= 0 || map.tileWidth > kMaxTileSide || map.tileHeight > kMaxTileSide) {
    error = where + "the tile size " + std::to_string(map.tileWidth) + " x " + std::to_string(map.tileHeight) +
            " is not usable";
    return false;
  }
  // An empty `onMap` is accepted; otherwise it needs one entry for each cell, 80 for a 10 x 8 map.
  if (!map.onMap.empty() && map.onMap.size() != static_cast<size_t>(map.width) * static_cast<size_t>(map.height)) {
    error = where + "the map's cells do not match its size";
    return false;
  }
  return true;
}

bool CheckLayers(const Map& map, std::string& error) {
  for (const Layer& layer : map.layers) {
    if (layer.kind == Layer::Kind::Tiles &&
        layer.gids.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)) {
      error = map.path + ": layer " + Quote(layer.name) + " holds no cells";
      return false;
    }
    // Written as a negated "within limits" because comparisons with NaN are false: a NaN offset is
    // refused here, while a plain `>` test would let it pass.
    if (!(std::fabs(layer.offsetX) <= kMaxOffset && std::fabs(layer.offsetY) <= kMaxOffset)) {
      error = map.path + ": layer " + Quote(layer.name) + " has an unusable offset";
      return false;
    }
  }
  return true;
}

bool CheckTilesets(const Map& map, std::string& error) {
  for (const Tileset& tileset : map.tilesets) {
    // A tileset with neither a sheet image nor tiles has nothing to draw, so its sizes and offsets
    // do not matter.
    if (tileset.imagePath.empty() && tileset.tiles.empty()) continue;
    // Only a sheet is cut by the tileset's tile size; in a collection each tile brings its own
    // image, so the size is not checked.
    if (!tileset.imagePath.empty() && (tileset.tileWidth <= 0 || tileset.tileHeight <= 0 ||
                                       tileset.tileWidth > kMaxTileSide || tileset.tileHeight > kMaxTileSide)) {
      error = tileset.origin + ": tileset " + Quote(tileset.name) + " has no usable tile size";
      return false;
    }
    // Widened first, since the lowest 32-bit value has no positive counterpart in 32 bits.
    if (std::llabs(int64_t{tileset.offsetX}) > kMaxOffset || std::llabs(int64_t{tileset.offsetY}) > kMaxOffset) {
      error = tileset.origin + ": tileset " + Quote(tileset.name) + " has an unusable tile offset";
      return false;
    }
  }
  return true;
}

}  // namespace

bool AcceptMap(const Map& map, Scale& scale, std::string& error) {
  if (!CheckGrid(map, error) || !CheckLayers(map, error) || !CheckTilesets(map, error)) return false;
  // Dividing as double keeps fractions: a map tile twice as wide as ours gives 0.5.
  scale.x = double{kTileWidth} / map.tileWidth;
  scale.y = double{kTileHeight} / map.tileHeight;
  return true;
}

}  // namespace tiled::convert
