// Turns a Tiled isometric map into the client's data folder: "map_01.map", "SpriteList.txt",
// the walker for kWalkerSpriteId and one sprite file per tileset in use.
//
// Geometry: Tiled's x axis runs right-down and its y axis left-down; ours run right-down and
// right-up. Tiled's (x, y) becomes our (x, height - 1 - y): the y axis is mirrored, so the
// picture keeps the orientation it has in Tiled, and every cell of the map lies on the grid.
// The map file names the start tile (mapc's --start, else the author's marker, else the one
// start_placement.h picks), where the client puts the camera and the figures.
//
// Depth: the client draws static objects first, then the dynamic ones back to front with the
// figures among them. Ground tiles become static objects; tiles that stand up from the ground
// (standing_tiles.h) and tile objects become dynamic ones. A layer offset by whole cells puts
// its tiles on the cells they are drawn over (layer_shift.h): a lifted layer's flat tiles are
// raised ground, dynamic and set one cell behind the cell they show, as are the blocks that
// carry them, so that no figure on or beside them is drawn under them. Props cut into
// grid-sized pieces are ordered as one object from the front corner of their cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"
#include "content/tiled/walkability.h"
#include "fileio/start_tile.h"

namespace tiled {

// Tileset i (in the map's order) becomes sprite id kFirstTilesetSpriteId + i.
inline constexpr int32_t kFirstTilesetSpriteId = 3;
// Our diamonds.
inline constexpr int32_t kTileWidth = 40;
inline constexpr int32_t kTileHeight = 20;

struct OutputFile {
  std::string name;  // a plain file name: no folder part
  std::vector<uint8_t> bytes;
};

struct Conversion {
  std::vector<OutputFile> files;   // "map_01.map", "SpriteList.txt", "walker.spr", tilesets
  std::vector<std::string> notes;  // what the conversion did, one line each, for the user
  // Where Tiled's tile (x, y) went: our (x + shiftX, shiftY - y).
  int32_t shiftX = 0;
  int32_t shiftY = 0;
};

// A start cell the user gives (mapc --start X,Y), in the map's own cells as mapc's notes name
// them: Tiled's cells for an isometric map.
struct StartOption {
  bool given = false;
  int32_t x = 0;
  int32_t y = 0;
};

// `walker` is the sprite file written for kWalkerSpriteId; `rules` say which marks block a
// cell; `start` overrides the start the map marks. False with `error` (a whole sentence naming
// the file and the feature) when the map cannot be converted.
bool ConvertMap(const Map& map, const std::vector<uint8_t>& walker, const WalkRules& rules, const StartOption& start,
                Conversion& conversion, std::string& error);
inline bool ConvertMap(const Map& map, const std::vector<uint8_t>& walker, const WalkRules& rules, Conversion& conversion,
                       std::string& error) {
  return ConvertMap(map, walker, rules, StartOption{}, conversion, error);
}
inline bool ConvertMap(const Map& map, const std::vector<uint8_t>& walker, Conversion& conversion, std::string& error) {
  return ConvertMap(map, walker, DefaultWalkRules(), StartOption{}, conversion, error);
}

}  // namespace tiled
