// A Tiled map as read from a .tmx (XML) or .tmj (JSON) file: just what the converter uses,
// with every file name already resolved against the file that named it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tiled {

// Global tile ids carry flip flags in their top bits.
inline constexpr uint32_t kFlipHorizontal = 0x80000000u;
inline constexpr uint32_t kFlipVertical = 0x40000000u;
inline constexpr uint32_t kFlipDiagonal = 0x20000000u;
inline constexpr uint32_t kRotateHexagonal = 0x10000000u;
inline constexpr uint32_t kGidMask = 0x0FFFFFFFu;

// Group layers are read by recursion; deeper nesting is refused with a message rather than
// allowed to exhaust the stack. Tiled's own maps rarely nest more than a few levels.
inline constexpr int kMaxGroupDepth = 100;

// The tile ids all tile layers of a map may hold together (256 MiB of them): a small file of
// compressed layers cannot make the reader keep gigabytes.
inline constexpr uint64_t kMaxHeldTileIds = uint64_t{64} << 20;

struct TilesetTile {
  std::string imagePath;  // image-collection tilesets: the tile's own image; empty otherwise
  bool blocked = false;   // the boolean property `blocked`
};

// Where a tile object's position lies on its image; Tiled's default for isometric maps is the
// middle of the bottom edge.
struct Alignment {
  double x = 0.5;  // 0 left, 0.5 centre, 1 right
  double y = 1.0;  // 0 top, 0.5 middle, 1 bottom
};

struct Tileset {
  uint32_t firstGid = 1;
  std::string name;
  std::string origin;  // the file it was read from, for messages
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t spacing = 0;
  int32_t margin = 0;
  int32_t tileCount = 0;
  int32_t columns = 0;      // 0: computed from the image
  int32_t offsetX = 0;      // <tileoffset>, in Tiled's screen pixels
  int32_t offsetY = 0;
  std::string imagePath;    // single-image tilesets; empty for image collections
  bool hasTransparentColor = false;
  uint32_t transparentColor = 0;  // 0xRRGGBB
  Alignment objectAlignment;
  std::map<uint32_t, TilesetTile> tiles;  // by local id; only tiles the file mentions
};

struct Object {
  int32_t id = 0;
  std::string name;
  double x = 0;  // Tiled's isometric pixel coordinates: one tile is tileHeight along each axis
  double y = 0;
  double width = 0;
  double height = 0;
  double rotation = 0;
  uint32_t gid = 0;  // 0: not a tile object
  bool point = false;
  bool visible = true;
};

struct Layer {
  enum class Kind { Tiles, Objects, Image };
  Kind kind = Kind::Tiles;
  std::string name;
  bool visible = true;
  double offsetX = 0;  // screen pixels, group offsets included
  double offsetY = 0;
  // Tile layers: width x height global ids, row by row.
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> gids;
  // Object layers.
  std::vector<Object> objects;
};

struct Map {
  std::string path;
  std::string orientation;
  int32_t width = 0;
  int32_t height = 0;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  bool infinite = false;
  std::vector<Tileset> tilesets;  // ascending firstGid
  std::vector<Layer> layers;      // drawing order, groups flattened
};

// Reads a .tmx or .tmj map (and the .tsx or .tsj tilesets it names). False with `error`
// naming the file and what is wrong; never throws.
bool ReadMap(const std::string& path, Map& map, std::string& error);
bool ReadTmx(const std::string& path, Map& map, std::string& error);
bool ReadTmj(const std::string& path, Map& map, std::string& error);
// The same from the file's bytes, already read: `path` names the file in messages and is where
// the tilesets and images it names are looked up.
bool ParseTmx(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error);
bool ParseTmj(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error);

}  // namespace tiled
