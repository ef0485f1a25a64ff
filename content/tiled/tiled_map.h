// A Tiled map as read from a .tmx (XML) or .tmj (JSON) file: just what the converter uses,
// with every file name already resolved against the file that named it.
#pragma once

#include <cstddef>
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

// A custom property with its value as text: bools "true" or "false", numbers as written.
struct Property {
  std::string name;
  std::string value;
};
using Properties = std::vector<Property>;

// Group layers are read by recursion; deeper nesting is refused with a message rather than
// allowed to exhaust the stack. Tiled's own maps rarely nest more than a few levels.
inline constexpr int kMaxGroupDepth = 100;

// The tile ids all tile layers of a map may hold together (16 MiB of them): a small file of
// compressed layers cannot make the reader keep gigabytes, and every tile drawn costs mapc some
// 150 bytes and the client one object to load, so that this many keep mapc under 1 GB.
inline constexpr uint64_t kMaxHeldTileIds = uint64_t{4} << 20;

// One frame of a tile's animation: a tile of the same tileset, shown for `duration` ms.
struct AnimationFrame {
  uint32_t localId = 0;
  int32_t duration = 0;
};

// The frames of one animation Tiled reads at most; more are refused with a message.
inline constexpr size_t kMaxAnimationFrames = 1024;

struct TilesetTile {
  std::string imagePath;  // image-collection tilesets: the tile's own image; empty otherwise
  std::string type;       // the class (Tiled 1.9 and later) or the type (before)
  Properties properties;
  int32_t shapes = 0;     // collision shapes drawn on the tile
  std::vector<AnimationFrame> animation;  // empty: the tile is still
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
  bool alignmentGiven = false;  // false: Tiled's default for the map's orientation
  std::map<uint32_t, TilesetTile> tiles;  // by local id; only tiles the file mentions
};

// What an object that is not a tile draws. Rectangles and ellipses fill width x height from
// the object's position; polygons and polylines join their points.
enum class ObjectShape { Rectangle, Ellipse, Polygon, Polyline, Point, Text };

struct ObjectPoint {
  double x = 0;  // relative to the object's position, in the same units
  double y = 0;
};

// A polygon's or polyline's points beyond this are refused with a message: a small file must
// not make the converter walk millions of edges for every row of cells a shape spans.
inline constexpr size_t kMaxObjectPoints = 4096;

struct Object {
  int32_t id = 0;
  std::string name;
  std::string type;  // the class (Tiled 1.9 and later) or the type (before)
  double x = 0;  // Tiled's isometric pixel coordinates: one tile is tileHeight along each axis
  double y = 0;
  double width = 0;
  double height = 0;
  double rotation = 0;  // degrees clockwise on the screen, about the position
  uint32_t gid = 0;  // 0: not a tile object
  ObjectShape shape = ObjectShape::Rectangle;
  std::vector<ObjectPoint> points;  // polygons and polylines
  // Sizes and points in screen pixels rather than along the grid's axes: the objects of a
  // staggered map, whose shapes are drawn upright on the screen.
  bool screenShape = false;
  bool visible = true;
  Properties properties;
};

// Tile layer data of an infinite map: chunks of cells anywhere on the plane.
struct Chunk {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> gids;  // width x height, row by row
};

struct Layer {
  enum class Kind { Tiles, Objects, Image };
  Kind kind = Kind::Tiles;
  std::string name;
  bool visible = true;
  bool collision = false;  // chosen by the user as a layer of marks (mapc --collision-layer)
  Properties properties;
  double offsetX = 0;  // screen pixels, group offsets included
  double offsetY = 0;
  double opacity = 1;         // 0..1, the groups' opacities multiplied in
  uint32_t tint = 0xFFFFFF;   // 0xRRGGBB, multiplies the colours; the groups' tints multiplied in
  // Tile layers: width x height global ids, row by row.
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> gids;
  std::vector<Chunk> chunks;  // infinite maps only, until cropped into `gids`
  // Object layers: the objects, drawn as listed ("index") or by their y ("topdown").
  std::vector<Object> objects;
  bool indexOrder = false;
  // Image layers: the picture (empty: none) and whether it repeats across the map's area.
  std::string imagePath;
  bool hasTransparentColor = false;
  uint32_t transparentColor = 0;  // 0xRRGGBB
  bool repeatX = false;
  bool repeatY = false;
};

struct Map {
  std::string path;
  // Every file read to make this map, each once: the map itself, then its external tilesets
  // and object templates (whatever else the pictures name, InputFiles adds).
  std::vector<std::string> files;
  std::string orientation;
  int32_t width = 0;
  int32_t height = 0;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  bool infinite = false;  // true only while reading: the readers crop it to a finite map
  // Staggered maps as read; the readers re-index them onto the diamond grid and make them
  // "isometric" (staggered_map.h).
  std::string staggerAxis;   // "x" or "y"
  std::string staggerIndex;  // "odd" or "even"
  std::vector<Tileset> tilesets;  // ascending firstGid
  std::vector<Layer> layers;      // drawing order, groups flattened
  // Which cells of the width x height grid belong to the map as drawn in Tiled, row by row;
  // empty: all of them. A staggered map re-indexed onto the diamond grid leaves the grid's
  // corners outside.
  std::vector<uint8_t> onMap;
  bool OnMap(int32_t x, int32_t y) const {
    return onMap.empty() || onMap[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
  }
};

// An object template (.tx or .tj): the object and the tileset its gid counts in.
struct ObjectTemplate {
  std::string origin;  // the file it was read from, for messages
  Object object;
  bool hasTileset = false;
  Tileset tileset;  // firstGid as the template file gives it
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
