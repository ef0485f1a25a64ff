// The map file's own start and looping objects in the real client, through client-replay: the
// camera and both figures start where the file says, and a marked object's frames turn over
// as the virtual clock runs while an unmarked one stays on its first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/byte_writer.h"
#include "content/map_reader.h"
#include "content/map_writer.h"
#include "content/sprite_writer.h"
#include "fileio/file_reader.h"
#include "fileio/start_tile.h"
#include "sprite/sprite_list_writer.h"
#include "tests/support/replay_run.h"

namespace {

using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunReplay;

struct Position {
  int x, y;
  bool operator==(const Position&) const = default;
};

Position Of(const nlohmann::json& object) { return {object["x"].get<int>(), object["y"].get<int>()}; }

TEST(MapExtensionEndToEnd, TheClientStartsOnTheTileTheMapFileNames) {
  const auto folder = testsupport::SampleWorldFolder("start");
  const std::string path = (folder / "map_01.map").string();
  std::vector<uint8_t> bytes;
  std::string why;
  ASSERT_TRUE(fileio::ReadFileBytes(path, bytes, why)) << why;
  MapFile map;
  MapFileReport report;
  ASSERT_TRUE(DecodeMapFile(bytes, map, report)) << report.error;
  // A free tile with a free right-hand neighbour, away from the built-in start.
  Position start{-1, -1};
  for (int y = 20; y + 1 < map.height && start.x < 0; ++y)
    for (int x = 45; x + 1 < map.width && start.x < 0; ++x)
      if (map.tiles[y * map.width + x].blocked == 0 && map.tiles[y * map.width + x + 1].blocked == 0) start = {x, y};
  ASSERT_GE(start.x, 0);
  map.hasStart = true;
  map.startX = static_cast<int16_t>(start.x);
  map.startY = static_cast<int16_t>(start.y);
  ASSERT_TRUE(WriteMapFile(path, map));

  // A click one tile right-down of the centre walks there: the path finder's window is around
  // the start too.
  const auto run = RunReplay(folder, "2 state first.json\n3 click 340 250\n80 quit 0\n", {"--sleep-ms", "10"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const auto first = testsupport::ReadJson(folder / "first.json");
  EXPECT_EQ(Of(first["camera"]), start);
  EXPECT_EQ(Of(first["player"]), start);
  ASSERT_EQ(first["characters"].size(), 1u);
  EXPECT_EQ(Of(first["characters"][0]), start);
  EXPECT_EQ(Of(run.state["player"]), (Position{start.x + 1, start.y}));
}

// A looping object on (36, 10), drawn at (340, 230) with the camera on (36, 9): an 8 x 8 square
// whose two frames, red then green, last 100 ms each.
std::filesystem::path LoopingWorld(const std::string& name, bool marked) {
  const auto folder = testsupport::FreshFolder(name);
  SpriteFile sprite;
  SpriteFileAction action{"tile", 0, {}};
  for (const uint32_t colour : {0x0000FFu, 0x00FF00u}) {  // red, green: red in the low byte
    SpriteFileFrame frame;
    frame.delay = 100;
    frame.width = frame.height = 8;
    frame.anchorX = frame.anchorY = 4;
    frame.hasPixels = true;
    frame.pixels.assign(64, (colour & 0xFF) << 16 | (colour & 0xFF00));
    frame.colorKey = 0xFF00FF;
    action.frames.push_back(frame);
  }
  sprite.actions.push_back(action);
  EXPECT_TRUE(WriteSpriteFile((folder / "anim.spr").string(), sprite));
  content::WriteBytes((folder / "SpriteList.txt").string(), EncodeSpriteList({{5, "anim.spr"}}));
  MapFile map;
  map.width = 48;
  map.height = 48;
  map.dynamics = {{36, 10, 36, 10, 0, 5, "tile", 0}};
  if (marked) map.looping = {0};
  EXPECT_TRUE(WriteMapFile((folder / "map_01.map").string(), map));
  return folder;
}

TEST(MapExtensionEndToEnd, AMarkedObjectLoopsItsFramesAndAnUnmarkedOneStaysStill) {
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "marked" : "not marked");
    const auto folder = LoopingWorld(marked ? "looping" : "still", marked);
    // 10 ms a frame: the first frame is shown until about frame 11, the second until about 21,
    // then the first again.
    const auto run = RunReplay(folder, "5 shot a.png\n16 shot b.png\n27 shot c.png\n28 quit 0\n", {"--sleep-ms", "10"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const uint32_t red = 0xFF0000;
    const uint32_t green = 0x00FF00;
    const uint32_t expected[] = {red, marked ? green : red, red};
    int shot = 0;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      SCOPED_TRACE(name);
      Image image;
      ASSERT_TRUE(ReadPng(folder / name, image));
      EXPECT_EQ(image.Count(expected[shot++], 336, 226, 344, 234), 64);
    }
  }
}

}  // namespace
