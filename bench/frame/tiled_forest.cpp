/*
 * Draws small tile pictures, builds a Tiled map in memory around them and has the converter turn
 * it into a data folder the client can load. Both writers start with WriteArt, which empties the
 * folder and stores the pictures the tileset refers to, then put their own layers on the layerless
 * map from ForestMap, convert it and write the resulting files. The random generators have a fixed
 * seed, so repeated runs plant the same trees. A false return leaves whatever was already written
 * in the folder.
 */
#include "tiled_forest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "content/byte_writer.h"
#include "content/map_reader.h"
#include "content/png_image.h"
#include "content/sprite_writer.h"
#include "content/tiled/map_converter.h"
#include "world_sprites.h"

namespace {

constexpr int32_t kSide = 256;

// Starts with every byte 0, so pixels that Put never touches stay fully transparent.
content::RgbaImage Picture(int32_t width, int32_t height) {
  content::RgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return image;
}

// Takes 0xRRGGBB and makes the pixel opaque. The position is not checked, so x and y must lie
// inside the image.
void Put(content::RgbaImage& image, int32_t x, int32_t y, uint32_t rgb) {
  uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
  p[0] = static_cast<uint8_t>(rgb >> 16);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb);
  p[3] = 255;
}

// A diamond of 64 x 32 in `base` with a little texture: grass, or a frame of water.
content::RgbaImage Grass(uint32_t base = 0x3C9A3C) {
  content::RgbaImage image = Picture(64, 32);
  // Pixels are tested at their centres: in row 0 the vertical part is 15.5 / 16 = 0.969, which
  // leaves only x = 31 and 32 inside. The texture adds 0 to 4 to the blue byte, so a base whose
  // blue exceeds 0xFB would carry into green.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x)
      if (std::fabs(x + 0.5 - 32) / 32 + std::fabs(y + 0.5 - 16) / 16 <= 1) Put(image, x, y, base + (x ^ y) % 5);
  return image;
}

// A tree 64 x 128 standing on the diamond's centre: a trunk and a round crown.
content::RgbaImage Tree() {
  content::RgbaImage image = Picture(64, 128);
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      // The trunk ends at row 112, 16 rows above the bottom edge, which is the middle of a 32-row
      // diamond there. The crown wins where the two overlap.
      const bool trunk = x >= 28 && x < 36 && y >= 50 && y < 112;
      const bool crown = std::hypot(x + 0.5 - 32, y + 0.5 - 40) < 30;
      if (crown) Put(image, x, y, 0x206020 + (x * 7 + y) % 9);
      else if (trunk) Put(image, x, y, 0x604020);
    }
  return image;
}

// A block one level high: its top diamond one cell up, its sides down to the diamond below.
content::RgbaImage Block() {
  content::RgbaImage image = Picture(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      // Half the diamond's height in this column: 0.25 at x = 0, which fills rows 16 to 47, and
      // 15.75 at x = 31, which fills all 64 rows.
      const double half = 16 * (1 - std::fabs(x + 0.5 - 32) / 32);
      if (y + 0.5 >= 16 - half && y + 0.5 <= 48 + half) Put(image, x, y, x < 32 ? 0x8A6A4A : 0x6A4A2A);
    }
  return image;
}

// The map's tilesets and ground: grass (gid 1), tree (2), block (3).
tiled::Map ForestMap(const std::string& folder) {
  tiled::Map map;
  map.path = folder + "/forest.tmx";
  map.orientation = "isometric";
  map.width = map.height = kSide;
  map.tileWidth = 64;
  map.tileHeight = 32;
  tiled::Tileset tileset;
  tileset.name = "forest";
  tileset.origin = map.path;
  tileset.tileWidth = 64;
  tileset.tileHeight = 128;
  tileset.tiles[0].imagePath = folder + "/art/grass.png";
  tileset.tiles[1].imagePath = folder + "/art/tree.png";
  tileset.tiles[2].imagePath = folder + "/art/block.png";
  map.tilesets.push_back(tileset);
  return map;
}

bool WriteArt(const std::string& folder, std::string& error) {
  // Errors are dropped here because a folder that could not be made shows up as a failed picture
  // write below. Old contents go first, so nothing may be written to the folder before this call.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder + "/art", ignored);
  return content::WritePngFile(folder + "/art/grass.png", Grass(), error) &&
         content::WritePngFile(folder + "/art/tree.png", Tree(), error) &&
         content::WritePngFile(folder + "/art/block.png", Block(), error);
}

bool WriteConversion(const std::string& folder, tiled::Conversion& conversion, std::string& error) {
  for (tiled::OutputFile& file : conversion.files) {
    if (!content::WriteBytes(folder + "/" + file.name, file.bytes)) {
      error = "cannot write " + folder + "/" + file.name;
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteTiledLevels(const std::string& folder, std::string& error) {
  if (!WriteArt(folder, error)) return false;
  tiled::Map map = ForestMap(folder);
  tiled::Layer ground;
  ground.name = "ground";
  ground.width = ground.height = kSide;
  ground.gids.assign(static_cast<size_t>(kSide) * kSide, 1);
  tiled::Layer blocks = ground;
  blocks.name = "blocks";
  tiled::Layer raised = ground;
  raised.name = "level 1";
  // Lifts the grass by the 32 rows between a block's lower diamond and its top one; the tree layer
  // copied from this one inherits the offset.
  raised.offsetY = -32;
  tiled::Layer trees = raised;
  trees.name = "level 1 trees";
  std::mt19937 random(7);
  for (size_t i = 0; i < ground.gids.size(); ++i) {
    // i % kSide is the column, so columns 0 to 127 are raised. Gid 0 leaves a cell empty.
    const bool plateau = i % kSide < kSide / 2;
    blocks.gids[i] = plateau ? 3 : 0;
    raised.gids[i] = plateau ? 1 : 0;
    trees.gids[i] = plateau && random() % 3 == 0 ? 2 : 0;
  }
  map.layers = {ground, blocks, raised, trees};
  tiled::Conversion conversion;
  return tiled::ConvertMap(map, EncodeSpriteFile(MakeWalkerSprite()), conversion, error) &&
         WriteConversion(folder, conversion, error);
}

bool WriteTiledForest(const std::string& folder, bool flatTrees, std::string& error, bool animatedPonds) {
  if (!WriteArt(folder, error) || !content::WritePngFile(folder + "/art/water1.png", Grass(0x2050B0), error) ||
      !content::WritePngFile(folder + "/art/water2.png", Grass(0x3070D0), error))
    return false;
  tiled::Map map = ForestMap(folder);
  tiled::Tileset& tileset = map.tilesets.front();
  tileset.tiles[3].imagePath = folder + "/art/water1.png";
  tileset.tiles[4].imagePath = folder + "/art/water2.png";
  // Frames name tile ids within the tileset, one less than the gids: tile 3 is gid 4. Each frame
  // lasts 400 ms.
  tileset.tiles[3].animation = {{3, 400}, {4, 400}};
  tiled::Layer ground;
  ground.name = "ground";
  ground.width = ground.height = kSide;
  ground.gids.assign(static_cast<size_t>(kSide) * kSide, 1);
  tiled::Layer trees = ground;
  trees.name = "trees";
  std::mt19937 random(7);
  // Drawn for every cell before ponds clear any, so the trees outside the ponds are the same with
  // and without them.
  for (uint32_t& gid : trees.gids) gid = random() % 3 == 0 ? 2 : 0;
  if (animatedPonds) {
    // Ponds of 8 x 8 cells on a fifth of the ground, the trees kept off them.
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        if ((x / 8 + y / 8) % 5 == 0) {
          ground.gids[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] = 4;
          trees.gids[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] = 0;
        }
  }
  map.layers = {ground, trees};

  tiled::Conversion conversion;
  if (!tiled::ConvertMap(map, EncodeSpriteFile(MakeWalkerSprite()), conversion, error)) return false;
  for (tiled::OutputFile& file : conversion.files) {
    if (flatTrees && file.name == "map_01.map") {
      // The trees after the grass, in Tiled's row order, as static objects.
      MapFile decoded;
      MapFileReport report;
      if (!DecodeMapFile(file.bytes, decoded, report)) {
        error = "the converted map does not decode: " + report.error;
        return false;
      }
      // Larger y comes first, then smaller x: (5, 9) precedes (2, 8), which precedes (3, 8). Being
      // stable, the sort keeps the converter's order for objects on one tile.
      std::stable_sort(decoded.dynamics.begin(), decoded.dynamics.end(), [](const MapFileDynamic& a, const MapFileDynamic& b) {
        return a.y != b.y ? a.y > b.y : a.x < b.x;
      });
      // Moves every dynamic object, whatever it shows, and carries over only these five fields.
      // Appending keeps the existing ground objects ahead of them.
      for (const MapFileDynamic& tree : decoded.dynamics) {
        MapFileStatic object;
        object.x = tree.x;
        object.y = tree.y;
        object.spriteId = tree.spriteId;
        object.actionName = tree.actionName;
        object.directionKey = tree.directionKey;
        decoded.statics.push_back(object);
      }
      decoded.dynamics.clear();
      file.bytes = EncodeMapFile(decoded);
    }
    if (!content::WriteBytes(folder + "/" + file.name, file.bytes)) {
      error = "cannot write " + folder + "/" + file.name;
      return false;
    }
  }
  return true;
}
