// mapc MAP.tmx|MAP.tmj -o DIR: converts a Tiled isometric or staggered map into a data folder the client
// runs in.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "content/byte_writer.h"
#include "content/file_reader.h"
#include "content/sprite_writer.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/tiled_map.h"
#include "fileio/start_tile.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"
#include "world_sprites.h"

namespace {

std::string Usage() {
  return "usage: isowalk-mapc MAP.tmx|MAP.tmj -o DIR [--walker FILE.spr]\n"
         "Converts a Tiled map in isometric or staggered orientation into DIR (made when missing):\n"
         "map_01.map, SpriteList.txt, walker.spr (sprite id " + std::to_string(kWalkerSpriteId) +
         ", the figures), one sprite file per tileset\n"
         "and image_layers.spr for the image layers.\n"
         "Tiled's tile named by the point object \"start\" (else the centre tile) becomes tile\n"
         "(" + std::to_string(kStartTile.x) + ", " + std::to_string(kStartTile.y) +
         "), where the client starts. Tile layers become ground objects, tile objects dynamic\n"
         "objects; a tile layer named \"collision\" or the tile property \"blocked\" blocks tiles.\n"
         "  -o DIR             the data folder to write\n"
         "  --walker FILE.spr  the figures' sprite (default: the sample world's walker)\n";
}

// The walker must load in the client and walk in all eight directions.
bool CheckWalker(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  Sprite sprite;
  if (ParseSprite(bytes.data(), bytes.size(), 32, sprite) != SpriteParseResult::kLoaded) {
    error = path + ": not a sprite file the client can load";
    return false;
  }
  for (int32_t direction = 0; direction < 8; ++direction) {
    if (sprite.FindAction("walk", direction) < 0) {
      error = path + ": has no \"walk\" action for direction " + std::to_string(direction);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, {{"-o", true}, {"--output", true}, {"--walker", true}}, 1, 1, "isowalk-mapc",
                               Usage().c_str(), exitCode);
  if (!args) return exitCode;
  const std::string output = args->Value("-o", args->Value("--output"));
  if (output.empty()) return cli::Misuse("isowalk-mapc", "missing -o DIR");

  std::vector<uint8_t> walker;
  std::string error;
  if (args->Has("--walker")) {
    const std::string path = args->Value("--walker");
    if (std::string why; !content::ReadFileBytes(path, walker, why)) {
      std::fprintf(stderr, "isowalk-mapc: %s: cannot open the file (%s)\n", path.c_str(), why.c_str());
      return 1;
    }
    if (!CheckWalker(path, walker, error)) {
      std::fprintf(stderr, "isowalk-mapc: %s\n", error.c_str());
      return 1;
    }
  } else {
    walker = EncodeSpriteFile(MakeWalkerSprite());
  }

  tiled::Map map;
  tiled::Conversion conversion;
  if (!tiled::ReadMap(args->positional[0], map, error) || !tiled::ConvertMap(map, walker, conversion, error)) {
    std::fprintf(stderr, "isowalk-mapc: %s\n", error.c_str());
    return 1;
  }

  // Only now, with everything converted, is the folder touched.
  const std::filesystem::path folder = output;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  for (const tiled::OutputFile& file : conversion.files) {
    const std::string path = (folder / file.name).string();
    if (!content::WriteBytes(path, file.bytes)) {
      std::fprintf(stderr, "isowalk-mapc: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  for (const std::string& note : conversion.notes) std::printf("%s\n", note.c_str());
  std::printf("wrote %zu files to %s\n", conversion.files.size(), output.c_str());
  return 0;
}
