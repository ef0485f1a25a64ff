// mapc MAP.tmx|MAP.tmj -o DIR: converts a Tiled isometric or staggered map into a data folder the client
// runs in.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "content/sprite_writer.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/tiled_map.h"
#include "fileio/atomic_file.h"
#include "fileio/file_reader.h"
#include "fileio/folder_swap.h"
#include "fileio/message_text.h"
#include "fileio/start_tile.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"
#include "world_sprites.h"

namespace {

constexpr const char* kTool = "isowalk-mapc";

// Built at run time because the text includes the walker's sprite id and the start tile, which
// keeps the help in step with those constants.
std::string Usage() {
  return "usage: isowalk-mapc MAP.tmx|MAP.tmj -o DIR [--walker FILE.spr] [--block PROPERTY[=VALUE]]...\n"
         "                    [--no-default-blocks]\n"
         "Converts a Tiled map in isometric or staggered orientation into DIR (made when missing):\n"
         "map_01.map, SpriteList.txt, walker.spr (sprite id " + std::to_string(kWalkerSpriteId) +
         ", the figures), one sprite file per tileset\n"
         "and image_layers.spr for the image layers.\n"
         "The start: Tiled's tile named by the point object \"start\", else the free tile nearest the\n"
         "map's centre from which every tile of the map can be walked, becomes tile (" +
         std::to_string(kStartTile.x) + ", " + std::to_string(kStartTile.y) + "),\n"
         "where the client starts.\n"
         "Drawing: the ground becomes static objects; tiles rising above their diamond (walls, trees)\n"
         "and tile objects become dynamic objects, drawn in depth order with the figures.\n"
         "Blocked cells: a tile (in any tile layer, hidden ones too) or its whole tile layer with the\n"
         "property blocked, solid, collides, collision or obstacle true, or walkable or passable\n"
         "false (names and values ignore case; true is also 1, false 0); a tile layer named\n"
         "\"collision\" (never drawn); a tile with collision shapes, except in a layer where every\n"
         "tile has them and that covers half the map or more (an outlined floor); a rectangle,\n"
         "ellipse, polygon or polyline in an object layer named \"collision\", or whose layer's or own\n"
         "properties match a rule, or of class blocked, solid, collides, collision or obstacle: the\n"
         "cells whose centres it covers (a polyline's: the cells it passes through), hidden or not.\n"
         "  -o DIR                      the data folder to write\n"
         "  --walker FILE.spr           the figures' sprite (default: the sample world's walker)\n"
         "  --block PROPERTY[=VALUE]    a tile, layer or shape property that blocks too (VALUE: true\n"
         "                              when left out); may be given more than once\n"
         "  --no-default-blocks         only the --block rules block: no common spellings, no\n"
         "                              collision layer (still not drawn), no collision shapes,\n"
         "                              no shape classes\n";
}

// The walker must load in the client and walk in all eight directions.
bool CheckWalker(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  // Parses the bytes as a sprite first, then looks up "walk" for directions 0 to 7. FindAction
  // reports a missing action with a negative index, and the first direction without one is named
  // in the error.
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

// Works in stages: command line, blocking rules, walker, map conversion, check against the inputs,
// and the write at the end. Each stage returns on failure, so a bad option, an unreadable map or a
// poor walker leaves the output folder as it was.
int Main(int argc, char** argv) {
  // The string from Usage() is a temporary that lives until this statement ends, so its pointer
  // must not be kept. The code below reads positional[0] unchecked and relies on Parse having
  // insisted on a map argument.
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, {{"-o", true}, {"--output", true}, {"--walker", true}, {"--block", true}, {"--no-default-blocks", false}}, 1, 1, kTool,
                               Usage().c_str(), exitCode);
  if (!args) return exitCode;
  // -o wins when both spellings are given; --output is the fallback value.
  const std::string output = args->Value("-o", args->Value("--output"));
  if (output.empty()) return cli::Misuse(kTool, "missing -o DIR");

  std::string error;
  tiled::WalkRules rules;
  // Either branch gives the starting set, and the --block rules are appended to it afterwards.
  // That makes --block an addition to the defaults unless --no-default-blocks is present.
  if (!args->Has("--no-default-blocks")) rules = tiled::DefaultWalkRules();
  else rules.collisionLayer = rules.shapes = false;
  if (args->Has("--block")) {
    // at() throws for a missing key, which is why the Has test surrounds the loop.
    for (const std::string& text : args->values.at("--block")) {
      tiled::BlockRule rule;
      if (!tiled::ParseBlockRule(text, rule, error)) return cli::Misuse(kTool, error);
      rules.rules.push_back(rule);
    }
  }

  // Holds an encoded sprite file in both cases, so ConvertMap need not know where the figures came
  // from. A user's file is checked before the map is read; the built-in walker skips CheckWalker.
  std::vector<uint8_t> walker;
  if (args->Has("--walker")) {
    const std::string path = args->Value("--walker");
    if (std::string why; !fileio::ReadFileBytes(path, walker, why))
      return cli::Fail(kTool, path + ": cannot open the file (" + why + ")");
    if (!CheckWalker(path, walker, error)) return cli::Fail(kTool, error);
  } else {
    walker = EncodeSpriteFile(MakeWalkerSprite());
  }

  tiled::Map map;
  tiled::Conversion conversion;
  // The || order matters: ConvertMap runs only after ReadMap has filled map, and error then holds
  // the message of whichever step failed.
  if (!tiled::ReadMap(args->positional[0], map, error) || !tiled::ConvertMap(map, walker, rules, conversion, error))
    return cli::Fail(kTool, error);

  // An output that is one of the inputs would replace what it was made from.
  const std::filesystem::path folder = output;
  // For example, "--walker out/walker.spr -o out" is refused, because the conversion writes a
  // walker.spr of its own into that folder. The loop finishes before the write starts, so a clash
  // on the last file still leaves the earlier ones untouched.
  for (const tiled::OutputFile& file : conversion.files) {
    const std::string path = (folder / file.name).string();
    if (fileio::SameFile(path, args->positional[0]) ||
        (args->Has("--walker") && fileio::SameFile(path, args->Value("--walker"))))
      return cli::Fail(kTool, path + ": is one of the inputs; choose another output folder");
  }
  // Only now, with everything converted, is the folder touched, and as a whole: a world is
  // either the old one or the new one.
  // The sprite files go into place first and the list and map that name them last, so that a
  // list or map already replaced finds its sprite files new too.
  std::vector<fileio::FolderFile> files;
  // Each entry points at the bytes inside conversion.files instead of copying them, so that vector
  // must stay alive and unchanged until the write returns.
  for (const tiled::OutputFile& file : conversion.files) files.push_back({file.name, &file.bytes});
  // Entries for which the predicate is true move to the front, and both groups keep their order.
  // map_01.map, SpriteList.txt, walker.spr, image_layers.spr becomes walker.spr, image_layers.spr,
  // map_01.map, SpriteList.txt.
  std::stable_partition(files.begin(), files.end(), [](const fileio::FolderFile& file) {
    return file.name != "map_01.map" && file.name != "SpriteList.txt";
  });
  if (!fileio::WriteFolderAtomically(output, files, error)) return cli::Fail(kTool, error);
  // Notes are printed after the write has succeeded, so a failed run does not show remarks about a
  // world that was not written.
  for (const std::string& note : conversion.notes) std::printf("%s\n", fileio::OneLine(note).c_str());
  std::printf("wrote %zu files to %s\n", conversion.files.size(), fileio::OneLine(output).c_str());
  return 0;
}

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
