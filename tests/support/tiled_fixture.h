// A small Tiled map of our own drawing, written by the tests in both of Tiled's forms:
// 6 x 5 tiles of 64 x 32 pixels (so images shrink to 0.625 of their size), isometric.
//
//   ground.png   single-image tileset (1 px margin, 2 px spacing; the gaps are opaque magenta
//                that must never show): 0 grass, 1 yellow, 2 red, 3 water (`blocked`), 4 white
//   props        image-collection tileset with tile offset (0, 4), external (.tsx / .tsj):
//                0 pillar.png 20 x 48 (`blocked`), 1 crate.png 32 x 32
//   "ground"     tile layer, grass with yellow at Tiled's top corner (0, 0), red at the right
//                corner (5, 0), white at the left corner (0, 4), water at (2, 1)
//   "collision"  tile layer: one tile at (4, 3)
//   "things"     object layer: a crate on (3, 2) drawn 48 x 48, a pillar standing on (1, 3),
//                a rectangle (not a tile), and the point "start" on (2, 2)
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tiledfixture {

inline constexpr int32_t kWidth = 6;
inline constexpr int32_t kHeight = 5;

// Ground tile colours, 0xRRGGBB, by local id.
inline constexpr uint32_t kGroundColors[5] = {0x3C9A3C, 0xF0D020, 0xD02020, 0x2050C0, 0xF0F0F0};
inline constexpr uint32_t kPillarColor = 0xC83C28;
inline constexpr uint32_t kCrateColor = 0x966432;

// The ground layer's global ids (ground tileset firstgid 1), row by row.
std::vector<uint32_t> GroundGids();
// The collision layer's.
std::vector<uint32_t> CollisionGids();

// Writes the images and tilesets, and the map as "map.tmx" (CSV layer data, props.tsx) and
// "map.tmj" (base64 + zlib layer data, props.tsj). `tmxText`/`tmjText` return the map texts
// so tests can write altered copies beside them.
void Write(const std::filesystem::path& folder);
std::string TmxText(const std::string& groundData = "", const std::string& groundEncoding = "csv",
                    const std::string& groundCompression = "");
std::string TmjText();

// Object templates of the fixture's props, tilesets named from the template (firstgid 1):
// "crate.tx" and "crate.tj" (32 x 32), "pillar.tx" and "pillar.tj" (20 x 48).
void WriteTemplates(const std::filesystem::path& folder);

// Layer data encodings for the tests.
std::string Csv(const std::vector<uint32_t>& gids);
std::string Base64(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> LittleEndian(const std::vector<uint32_t>& gids);
std::vector<uint8_t> Zlib(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Gzip(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Zstd(const std::vector<uint8_t>& bytes);

// A second fixture for what blocks and what stands up: an image-collection tileset "walk"
// (firstgid 1) of 64 x 32 diamonds unless said otherwise, written as "walk.tsx":
enum WalkTile : uint32_t {
  kGrass = 1,     // flat
  kOutlined = 2,  // flat, with a collision shape
  kRock = 3,      // flat, with a collision shape
  kWater = 4,     // flat, `walkable` = false
  kWall = 5,      // 64 x 96: a block rising 64 px above its diamond, `Solid` = 1
  kPost = 6,      // 16 x 64: a thin post standing on the diamond's centre, no property
  kCrate = 7,     // flat, no property
  kIce = 8,       // flat, `terrain` = "ice"
  kBlock = 9,     // 64 x 64: a block one level high (its top one cell up), no property
  kPiece = 10,    // 64 x 32, opaque all over: a piece of a prop cut into grid-sized tiles
};
inline constexpr uint32_t kWallColor = 0xB03020;
inline constexpr uint32_t kPostColor = 0xE0C000;
inline constexpr uint32_t kBlockColor = 0x8A6A4A;     // the block's sides
inline constexpr uint32_t kBlockTopColor = 0xB89A70;  // its top
inline constexpr uint32_t kPieceColor = 0x2E6E30;

struct TileLayerSpec {
  std::string name;
  std::vector<uint32_t> gids;  // width x height, row by row
  std::string attributes = "";  // more of the layer's attributes: offsety="-32"
};

// Writes walk.tsx and its images into `folder`.
void WriteWalkTileset(const std::filesystem::path& folder);
// An isometric map of 64 x 32 tiles using walk.tsx; `objectsXml` fills an object layer.
std::string WalkMapTmx(int32_t width, int32_t height, const std::vector<TileLayerSpec>& layers,
                       const std::string& objectsXml = "");

}  // namespace tiledfixture
