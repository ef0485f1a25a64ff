// mapc's command: its options, its usage, and the conversion they ask for. The mapc tool writes
// the result to -o DIR; the client, opening a Tiled map itself, to its cache.
#include "mapc_command.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/sprite_writer.h"
#include "content/tiled/input_files.h"
#include "content/tiled/layer_choice.h"
#include "content/tiled/tiled_map.h"
#include "fileio/file_reader.h"
#include "fileio/message_text.h"
#include "fileio/start_tile.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"
#include "world_sprites.h"

namespace mapc {

// Turns mapc's command line into a converted map held in memory. ParseArgs checks the arguments
// against the table from Options, with the text from Usage as help; Convert then works through
// block rules, start tile, walker sprite, map reading, layer choice and conversion, stopping at
// the first failure. A failure is both printed through cli and kept in Converted.error, so a
// caller can show it in its own way. No output is written here: the files stay in
// Converted.conversion for the caller.
std::string Usage() {
  return "usage: isowalk-mapc MAP.tmx|MAP.tmj -o DIR [--walker FILE.spr] [--block PROPERTY[=VALUE]]...\n"
         "                    [--no-default-blocks] [--start X,Y] [--hide-layer NAME]... [--collision-layer NAME]...\n"
         "Converts a Tiled map in isometric or staggered orientation into DIR (made when missing):\n"
         "map_01.map, SpriteList.txt, walker.spr (sprite id " + std::to_string(kWalkerSpriteId) +
         ", the figures), one sprite file per tileset\n"
         "and image_layers.spr for the image layers.\n"
         "The whole map lands on the grid: Tiled's tile (x, y) is tile (x, height - 1 - y). The map file\n"
         "names the start tile, where the client puts the camera and the figures: --start, else the\n"
         "author's marker (an object named start, spawn, player, mainPlayer, \"Player spawn\", playerStart,\n"
         "\"spawn point\" and the like, ignoring case, spaces, '_', '-' and '.'; else an object of such\n"
         "a type or class; else a tile object or a layer's tile whose tile has such a type or class or a\n"
         "property of such a name set to true), else the free ground cell nearest the map's centre in\n"
         "its largest walkable region, not inside or behind a standing object.\n"
         "Animated tiles loop with Tiled's frame durations.\n"
         "Drawing: the ground becomes static objects; tiles rising above their diamond (walls, trees)\n"
         "and tile objects become dynamic objects, drawn in depth order with the figures.\n"
         "Blocked cells: a tile (in any tile layer, hidden ones too) or its whole tile layer with the\n"
         "property blocked, solid, collides, collision, obstacle or noStand true, walkable, isWalkable\n"
         "or passable false, or CollisionType other than none (names and values ignore case; true is\n"
         "also 1, false 0); every cell a collision layer covers: a layer whose name contains\n"
         "collision, collider, walkability, blocking, boundary or boundry (ignoring case), never\n"
         "drawn; a tile with collision shapes, except in a layer where every tile has them and that\n"
         "covers half the map or more (an outlined floor); a rectangle, ellipse, polygon or polyline in\n"
         "a collision layer, or whose layer's or own properties match a rule, or of class blocked,\n"
         "solid, collides, collision, obstacle, collider or BoxCollider: the cells whose centres it\n"
         "covers (a polyline's: the cells it passes through), hidden or not; a cell with nothing drawn\n"
         "on it (no tile of a shown layer, no shown tile object's foot, no shown picture).\n"
         "mapc warns when every cell is blocked, or when no cell next to the start is free.\n"
         "  -o DIR                      the data folder to write\n"
         "  --walker FILE.spr           the figures' sprite (default: the sample world's walker)\n"
         "  --block PROPERTY[=VALUE]    a tile, layer or shape property that blocks too (VALUE: true\n"
         "                              when left out); may be given more than once\n"
         "  --no-default-blocks         only the --block rules block: no common spellings, no\n"
         "                              collision layer (still not drawn), no collision shapes,\n"
         "                              no shape classes; cells with nothing drawn still block\n"
         "  --hide-layer NAME           the layers so named (ignoring case) are not drawn; their\n"
         "                              marks still count; may be given more than once\n"
         "  --collision-layer NAME      the layers so named (ignoring case) are collision layers,\n"
         "                              whatever the rules; may be given more than once\n"
         "A NAME no layer has is refused (group names match nothing: name the layers in them).\n"
         "  --start X,Y                 the start on Tiled's tile X,Y (as the start note names tiles)\n";
}

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. "-o" and "--output" are separate entries, which is why a caller has to look up both.
const std::vector<cli::OptionSpec>& Options() {
  static const std::vector<cli::OptionSpec> options = {
      {"-o", true, "DIR"},
      {"--output", true, "DIR"},
      {"--walker", true, "FILE"},
      {"--block", true, "PROPERTY[=VALUE]"},
      {"--no-default-blocks", false},
      {"--hide-layer", true, "NAME"},
      {"--collision-layer", true, "NAME"},
      {"--start", true, "X,Y"}};
  return options;
}

std::optional<cli::ParsedArgs> ParseArgs(int argc, char** argv, const char* tool, int& exitCode) {
  // Usage() returns a temporary string, so the pointer from c_str() is good just until cli::Parse
  // returns.
  return cli::Parse(argc, argv, Options(), 1, 1, tool, Usage().c_str(), exitCode);
}

namespace {

// The walker must load in the client and walk in all eight directions.
bool CheckWalker(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  Sprite sprite;
  if (ParseSprite(bytes.data(), bytes.size(), 32, sprite) != SpriteParseResult::kLoaded) {
    error = path + ": not a sprite file the client can load";
    return false;
  }
  // Stops at the first direction without a "walk" action: a sprite that has 0 to 6 is refused with
  // a message naming 7.
  for (int32_t direction = 0; direction < 8; ++direction) {
    if (sprite.FindAction("walk", direction) < 0) {
      error = path + ": has no \"walk\" action for direction " + std::to_string(direction);
      return false;
    }
  }
  return true;
}

}  // namespace

int Convert(const cli::ParsedArgs& args, const char* tool, Converted& converted) {
  // The inputs are appended to below, so a Converted used a second time must start empty or it
  // would keep the earlier call's files.
  converted = Converted{};
  const auto misuse = [&](const std::string& message) {
    converted.error = message;
    return cli::Misuse(tool, message);
  };
  // Messages can carry paths, which may contain line breaks; the stored copy is put on one line,
  // as Converted promises.
  const auto fail = [&](const std::string& message) {
    converted.error = fileio::OneLine(message);
    return cli::Fail(tool, message);
  };
  std::string error;
  tiled::WalkRules rules;
  // Both branches leave a rule list that the --block options extend. Without the defaults,
  // collision layers and collision shapes have to be switched off by name, since they are flags
  // and not entries in that list.
  if (!args.Has("--no-default-blocks")) rules = tiled::DefaultWalkRules();
  else rules.collisionLayer = rules.shapes = false;
  if (args.Has("--block")) {
    for (const std::string& text : args.values.at("--block")) {
      tiled::BlockRule rule;
      if (!tiled::ParseBlockRule(text, rule, error)) return misuse(error);
      rules.rules.push_back(rule);
    }
  }

  // Left as constructed when --start is absent, which leaves the choice of start to the
  // conversion.
  tiled::StartOption start;
  if (args.Has("--start")) {
    const std::string text = args.Value("--start");
    const size_t comma = text.find(',');
    char* end = nullptr;
    const long x = comma == std::string::npos ? 0 : std::strtol(text.c_str(), &end, 10);
    // The number must end exactly at the comma, so "12x,7" is refused. The test comma > 0 catches
    // ",7": strtol reads no digits there and leaves end on the comma, which would otherwise pass
    // as column 0.
    const bool xWhole = comma != std::string::npos && comma > 0 && end == text.c_str() + comma;
    const long y = xWhole ? std::strtol(text.c_str() + comma + 1, &end, 10) : 0;
    // For "12,7", x is 12, y is 7 and end rests on the closing null. !xWhole must be tested first,
    // because end is still null when there is no comma. "12," needs its own test, as strtol would
    // read the empty rest as 0. A number too long for a long is clamped by strtol and then fails
    // the 16-bit range.
    if (!xWhole || comma + 1 == text.size() || *end != '\0' || x < INT16_MIN || x > INT16_MAX || y < INT16_MIN ||
        y > INT16_MAX)
      return misuse("--start wants X,Y: a Tiled tile's column and row");
    // Still in Tiled's numbering, and not yet compared with the map's size, because the map is
    // read further down.
    start = {true, static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }

  std::vector<uint8_t> walker;
  if (args.Has("--walker")) {
    const std::string path = args.Value("--walker");
    // Listed before it is read, so a walker that is missing or refused still counts among the
    // inputs.
    converted.inputs.push_back(path);
    if (std::string why; !fileio::ReadFileBytes(path, walker, why))
      return fail(path + ": cannot open the file (" + why + ")");
    if (!CheckWalker(path, walker, error)) return fail(error);
  } else {
    // The built-in walker is encoded as sprite file bytes, so ConvertMap gets the same kind of
    // data either way. It adds no input, as it comes from no file.
    walker = EncodeSpriteFile(MakeWalkerSprite());
  }

  tiled::Map map;
  const bool read = tiled::ReadMap(args.positional[0], map, error);
  // What was read is known even when the map was refused: a save that mends it must be seen.
  if (read) {
    for (const std::string& file : tiled::InputFiles(map)) converted.inputs.push_back(file);
  } else {
    // The map's own path goes in even if reading failed before map.files was filled; the loop then
    // skips that path so it is not listed twice.
    converted.inputs.push_back(args.positional[0]);
    for (const std::string& file : map.files)
      if (file != args.positional[0]) converted.inputs.push_back(file);
  }
  // Has is asked first because at() throws for an option that was not given; an absent option
  // becomes an empty list.
  const auto named = [&](const char* option) {
    return args.Has(option) ? args.values.at(option) : std::vector<std::string>{};
  };
  // The order matters: layers are chosen on a map that was read, and ConvertMap works on the map
  // after that choice. The first step to fail ends the chain, so error holds that step's message.
  if (!read || !tiled::ChooseLayers(map, named("--hide-layer"), named("--collision-layer"), error) ||
      !tiled::ConvertMap(map, walker, rules, start, converted.conversion, error))
    return fail(error);
  return 0;
}

}  // namespace mapc
