// mapshot DATA_DIR -o OUT.png: draws a data folder's map into a PNG with the client's own
// Map::Draw and sprite code, the whole map or a window around a tile.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/world_setup.h"
#include "cli/command_line.h"
#include "content/map_reader.h"
#include "content/png_image.h"
#include "fileio/atomic_file.h"
#include "fileio/file_reader.h"
#include "fileio/message_text.h"
#include "fileio/start_tile.h"
#include "hosts/memory/memory_host.h"
#include "map/map.h"
#include "map/map_file_extent.h"
#include "platform/host.h"
#include "sprite/sprite.h"
#include "sprite/sprite_file_format.h"
#include "sprite/sprite_list_parser.h"
#include "sprite/sprite_parser.h"

namespace {

std::string Usage() {
  const std::string x = std::to_string(kStartTile.x);
  const std::string y = std::to_string(kStartTile.y);
  return "usage: isowalk-mapshot [options] DATA_DIR -o OUT.png\n"
         "Draws the map of DATA_DIR (SpriteList.txt, map_01.map and the sprite files) into a PNG\n"
         "through the client's own drawing code, on black. Without --around the picture holds\n"
         "the whole map. Animated objects show their first frame.\n"
         "  -o OUT.png      the picture to write\n"
         "  --around X,Y    a window centred on tile X,Y\n"
         "  --size WxH      the window's size with --around (default 640x480)\n"
         "  --figures       place the two figures on the map's start tile as the client does at start-up\n"
         "                  (the tile the map file names, else (" + x + ", " + y + "))\n"
         "  --view          the client's first frame: --around the start tile, --size 640x480, --figures\n";
}

constexpr int32_t kMaxSide = content::kMaxPngSide;

bool ParsePair(const std::string& text, char separator, int64_t min, int64_t max, int32_t& a, int32_t& b) {
  const auto split = text.find(separator);
  if (split == std::string::npos) return false;
  auto number = [&](const std::string& part, int32_t& out) {
    if (part.empty()) return false;
    char* end = nullptr;
    const long long value = std::strtoll(part.c_str(), &end, 10);
    if (*end != '\0' || value < min || value > max) return false;
    out = static_cast<int32_t>(value);
    return true;
  };
  return number(text.substr(0, split), a) && number(text.substr(split + 1), b);
}

constexpr const char* kTool = "isowalk-mapshot";

int Fail(const std::string& message) { return cli::Fail(kTool, message); }

struct Bounds {
  int64_t left = INT64_MAX;
  int64_t top = INT64_MAX;
  int64_t right = INT64_MIN;
  int64_t bottom = INT64_MIN;
  bool Empty() const { return left >= right || top >= bottom; }
};

// Where each object's frame lands with the camera on (0, 0) and the centre at (0, 0): the same
// arithmetic as Map::Draw and Sprite::DrawFrame.
Bounds MapBounds(Map& map) {
  Bounds bounds;
  auto add = [&](int32_t spriteIndex, const char* name, int32_t key, int32_t x, int32_t y, Animation* animation) {
    if (spriteIndex == -1) return;
    Sprite* sprite = map.Sprites().Get(spriteIndex);
    if (sprite == nullptr) return;
    const SpriteFrame* frame = sprite->GetFrame(name, key, animation);
    if (frame == nullptr || frame->width == 0 || frame->height == 0) return;
    const int64_t left = int64_t{x + y} * 20 + frame->offsetX - frame->anchorX;
    const int64_t top = int64_t{x - y} * 10 + frame->offsetY - frame->anchorY;
    bounds.left = std::min(bounds.left, left);
    bounds.top = std::min(bounds.top, top);
    bounds.right = std::max(bounds.right, left + frame->width);
    bounds.bottom = std::max(bounds.bottom, top + frame->height);
  };
  for (const StaticObject& object : map.StaticObjects())
    add(object.spriteIndex, object.actionName, object.directionKey, object.x, object.y, nullptr);
  for (const DynamicObject& object : map.Objects())
    add(object.spriteIndex, object.actionName, object.directionKey, object.x, object.y, object.animation);
  return bounds;
}

// A sprite file with a wrong magic would end the client with a line in ErrLog.txt; here it is
// refused before anything is drawn, with `refusal` naming it.
bool SpritesHaveTheirMagic(const std::filesystem::path& folder, std::string& refusal) {
  // Each file once, however many ids name it.
  std::set<std::string> checked;
  for (int32_t i = 0; i < g_map.Sprites().Count(); ++i) {
    const char* name = g_map.Sprites().Entry(i).fileName.get();
    if (name != nullptr && !checked.insert(name).second) continue;
    std::vector<uint8_t> head;
    // Only the magic is read. A file that cannot be read is drawn as the client draws it: not
    // at all (the client's loader says so on stderr).
    DataFileLimits magicOnly;
    magicOnly.wanted = [](const uint8_t*, size_t) -> uint64_t { return sizeof kSpriteMagic; };
    if (std::string why; name == nullptr || !fileio::ReadFileBytes(name, head, why, magicOnly)) continue;
    if (!HasSpriteMagic(head.data(), head.size())) {
      refusal = (folder / name).string() + ": not a sprite file (no \"SPRITE\" magic)";
      return false;
    }
  }
  return true;
}

}  // namespace

int Main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv,
                               {{"-o", true}, {"--output", true}, {"--around", true}, {"--size", true},
                                {"--figures", false}, {"--view", false}},
                               1, 1, "isowalk-mapshot", Usage().c_str(), exitCode);
  if (!args) return exitCode;
  std::string output = args->Value("-o", args->Value("--output"));
  if (output.empty()) return cli::Misuse("isowalk-mapshot", "missing -o OUT.png");
  const bool view = args->Has("--view");
  const bool figures = view || args->Has("--figures");
  bool around = view || args->Has("--around");
  // --view without --around: the start tile, known once the map is read.
  int32_t aroundX = kStartTile.x;
  int32_t aroundY = kStartTile.y;
  int32_t width = 640;
  int32_t height = 480;
  if (args->Has("--around") && !ParsePair(args->Value("--around"), ',', INT16_MIN, INT16_MAX, aroundX, aroundY))
    return cli::Misuse("isowalk-mapshot", "--around wants X,Y tile coordinates");
  if (args->Has("--size") && !ParsePair(args->Value("--size"), 'x', 1, kMaxSide, width, height))
    return cli::Misuse("isowalk-mapshot", "--size wants WxH, each from 1 to " + std::to_string(kMaxSide));

  // The picture is written where the caller meant, before we move into the data folder.
  const std::filesystem::path folder = args->positional[0];
  const std::filesystem::path outputPath = std::filesystem::absolute(output);

  // The map is read first with the client's decoder in its describing mode, so a damaged file
  // gets a message saying what and where instead of the client's message box.
  // As far as the map's records reach, not whole.
  std::vector<uint8_t> bytes;
  MapFileExtent extent;
  DataFileLimits mapLimits;
  mapLimits.wanted = [&extent](const uint8_t* data, size_t size) { return extent.Wanted(data, size); };
  if (std::string why; !fileio::ReadFileBytes((folder / "map_01.map").string(), bytes, why, mapLimits))
    return Fail((folder / "map_01.map").string() + ": cannot open the file (" + why + ")");
  MapFile checked;
  MapFileReport report;
  if (!DecodeMapFile(bytes, checked, report))
    return Fail((folder / "map_01.map").string() + ": " + report.error + " at byte " + std::to_string(report.errorOffset));
  // Checked here rather than left to the client's start-up, which would log the failure into
  // ErrLog.txt: mapshot writes nothing into the folder it reads.
  std::vector<uint8_t> list;
  DataFileLimits listLimits;
  listLimits.maxBytes = kSpriteListMaxBytes;
  if (std::string why; !fileio::ReadFileBytes((folder / "SpriteList.txt").string(), list, why, listLimits))
    return Fail((folder / "SpriteList.txt").string() + ": cannot open the file (" + why + ")");
  for (const char* input : {"map_01.map", "SpriteList.txt"})
    if (fileio::SameFile(outputPath.string(), (folder / input).string()))
      return Fail(output + ": is the data folder's " + input + "; choose another output");
  if (std::error_code error; !std::filesystem::is_directory(folder, error) || chdir(folder.c_str()) != 0)
    return Fail(folder.string() + ": cannot enter the folder");

  platform::MemoryHost host(platform::MemoryHost::Options{});
  platform::SetHost(&host);
  g_bitsPerPixel = 32;
  // The client's own start-up from here, so that the picture cannot drift from its first frame.
  WorldSetupSteps steps;
  std::string refusal;
  steps.checkSprites = [&] { return SpritesHaveTheirMagic(folder, refusal); };
  steps.placeFigures = figures;
  switch (SetUpWorld(steps)) {
    case WorldSetup::kDone:
      break;
    case WorldSetup::kNoSpriteList:
      return Fail((folder / "SpriteList.txt").string() + ": cannot open the file");
    case WorldSetup::kSpritesRefused:
      return Fail(refusal);
    case WorldSetup::kNoMap:
      return Fail((folder / "map_01.map").string() + ": not a map file the client loads");
  }

  if (view && !args->Has("--around")) {
    aroundX = g_map.StartTile().x;
    aroundY = g_map.StartTile().y;
  }
  int32_t centreX = 0;
  int32_t centreY = 0;
  // The whole map is measured and drawn with the camera on (0, 0).
  MapCamera camera = g_map.Camera();
  camera.x = around ? aroundX : 0;
  camera.y = around ? aroundY : 0;
  g_map.SetCamera(camera);
  if (around) {
    centreX = width / 2;
    centreY = height / 2;
  } else {
    const Bounds bounds = MapBounds(g_map);
    if (bounds.Empty()) return Fail(folder.string() + ": the map shows nothing");
    if (bounds.right - bounds.left > kMaxSide || bounds.bottom - bounds.top > kMaxSide)
      return Fail("the whole map is " + std::to_string(bounds.right - bounds.left) + " x " +
                  std::to_string(bounds.bottom - bounds.top) + " pixels, more than " + std::to_string(kMaxSide) +
                  " a side; use --around");
    width = static_cast<int32_t>(bounds.right - bounds.left);
    height = static_cast<int32_t>(bounds.bottom - bounds.top);
    centreX = static_cast<int32_t>(-bounds.left);
    centreY = static_cast<int32_t>(-bounds.top);
  }

  std::set<std::string> named;
  for (int32_t i = 0; i < g_map.Sprites().Count(); ++i) {
    const char* name = g_map.Sprites().Entry(i).fileName.get();
    if (name != nullptr && named.insert(name).second && fileio::SameFile(outputPath.string(), name))
      return Fail(output + ": is the sprite file " + name + " of the data folder; choose another output");
  }

  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  SurfaceBuffer buffer;
  buffer.firstPixel = reinterpret_cast<uint8_t*>(pixels.data());
  buffer.pitch = width * 4;
  buffer.endPixel = buffer.firstPixel + static_cast<size_t>(height) * static_cast<size_t>(buffer.pitch);
  buffer.height = height;
  buffer.width = width;
  buffer.bitsPerPixel = 32;
  g_map.Draw(buffer, centreX, centreY);

  if (std::string why; !content::WritePngPixelsFile(outputPath.string(), pixels.data(), width, height, width,
                                                     content::PngChannels::Rgb, why))
    return Fail(output + ": cannot write the picture (" + why + ")");
  std::printf("%s: %d x %d\n", fileio::OneLine(output).c_str(), width, height);
  return 0;
}

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
