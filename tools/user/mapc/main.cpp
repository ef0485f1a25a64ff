// mapc MAP.tmx|MAP.tmj -o DIR: converts a Tiled isometric map into a data folder the client
// runs in.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "content/atomic_file.h"
#include "content/file_reader.h"
#include "content/folder_swap.h"
#include "content/message_text.h"
#include "content/sprite_writer.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/tiled_map.h"
#include "fileio/start_tile.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"
#include "world_sprites.h"

namespace {

constexpr const char* kTool = "isowalk-mapc";

std::string Usage() {
  return "usage: isowalk-mapc MAP.tmx|MAP.tmj -o DIR [--walker FILE.spr]\n"
         "Converts a Tiled map in isometric orientation into DIR (made when missing): map_01.map,\n"
         "SpriteList.txt, walker.spr (sprite id " + std::to_string(kWalkerSpriteId) +
         ", the figures) and one sprite file per tileset.\n"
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

int Main(int argc, char** argv) {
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
    if (std::string why; !content::ReadFileBytes(path, walker, why))
      return cli::Fail(kTool, path + ": cannot open the file (" + why + ")");
    if (!CheckWalker(path, walker, error)) return cli::Fail(kTool, error);
  } else {
    walker = EncodeSpriteFile(MakeWalkerSprite());
  }

  tiled::Map map;
  tiled::Conversion conversion;
  if (!tiled::ReadMap(args->positional[0], map, error) || !tiled::ConvertMap(map, walker, conversion, error))
    return cli::Fail(kTool, error);

  // An output that is one of the inputs would replace what it was made from.
  const std::filesystem::path folder = output;
  for (const tiled::OutputFile& file : conversion.files) {
    const std::string path = (folder / file.name).string();
    if (content::SameFile(path, args->positional[0]) ||
        (args->Has("--walker") && content::SameFile(path, args->Value("--walker"))))
      return cli::Fail(kTool, path + ": is one of the inputs; choose another output folder");
  }
  // Only now, with everything converted, is the folder touched, and as a whole: a world is
  // either the old one or the new one.
  std::vector<content::FolderFile> files;
  for (const tiled::OutputFile& file : conversion.files) files.push_back({file.name, &file.bytes});
  if (!content::WriteFolderAtomically(output, files, error)) return cli::Fail(kTool, error);
  for (const std::string& note : conversion.notes) std::printf("%s\n", content::OneLine(note).c_str());
  std::printf("wrote %zu files to %s\n", conversion.files.size(), content::OneLine(output).c_str());
  return 0;
}

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
