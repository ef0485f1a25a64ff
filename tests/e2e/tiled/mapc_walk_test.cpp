// mapc on walk maps drawn by code: where the start goes when the map names none (maps too
// large to keep as files), and that a wall in front of the figures hides their feet while one
// behind them does not. Which cells block and what stands up are cases in tests/data/tiled.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "map/map.h"
#include "tests/support/replay_run.h"
#include "tests/support/tiled_fixture.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FreshFolder;
using testsupport::RunTool;
using Cell = std::pair<int, int>;

struct Converted {
  fs::path data;
  testsupport::ToolResult run;
  int shiftX = 0;  // Tiled (x, y) is our (x + shiftX, shiftY - y)
  int shiftY = 0;
};

// `text` is written as map.tmx beside walk.tsx.
Converted ConvertWalkMap(const std::string& name, const std::string& text) {
  const fs::path source = FreshFolder(name + "_tiled");
  tiledfixture::WriteWalkTileset(source);
  std::ofstream(source / "map.tmx") << text;
  Converted converted;
  converted.data = source.parent_path() / (name + "_data");
  fs::remove_all(converted.data);
  converted.run = RunTool(testsupport::MapcPath(), {(source / "map.tmx").string(), "-o", converted.data.string()});
  // "grid: W x H, Tiled (x, y) at (x + 34, 11 - y); ..."
  const size_t at = converted.run.output.find("Tiled (x, y) at (x ");
  if (at != std::string::npos) {
    char sign = '+';
    std::sscanf(converted.run.output.c_str() + at, "Tiled (x, y) at (x %c %d, %d - y)", &sign, &converted.shiftX,
                &converted.shiftY);
    if (sign == '-') converted.shiftX = -converted.shiftX;
  }
  return converted;
}

std::vector<uint32_t> Filled(int32_t width, int32_t height, uint32_t gid) {
  return std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), gid);
}

void Put(std::vector<uint32_t>& gids, int32_t width, Cell cell, uint32_t gid) {
  gids[static_cast<size_t>(cell.second) * static_cast<size_t>(width) + static_cast<size_t>(cell.first)] = gid;
}

// The Tiled cells the client finds blocked; every cell of the map must lie on the grid.
std::set<Cell> BlockedCells(const Converted& converted, int32_t width, int32_t height) {
  Map map;
  EXPECT_TRUE(map.Load((converted.data / "map_01.map").c_str()));
  std::set<Cell> blocked;
  for (int32_t ty = 0; ty < height; ++ty) {
    for (int32_t tx = 0; tx < width; ++tx) {
      const int32_t x = tx + converted.shiftX;
      const int32_t y = converted.shiftY - ty;
      if (x < 0 || y < 0 || x >= map.Width() || y >= map.Height()) {
        ADD_FAILURE() << "Tiled (" << tx << ", " << ty << ") is off the grid";
        continue;
      }
      if (map.TileAt(x, y).blocked != 0) blocked.insert({tx, ty});
    }
  }
  return blocked;
}

// Without a start marker, the start goes near the centre; wherever it is, no cell is cut off.
TEST(MapcWalk, WithoutAStartObjectNoCellIsCutOff) {
  struct Case {
    int32_t width, height;
    std::vector<Cell> water;
    Cell start;
  } cases[] = {
      {50, 50, {}, {24, 24}},            // the centre's first cell in row order
      {50, 50, {{24, 24}}, {25, 24}},    // the nearest is blocked: its neighbour
      {64, 64, {}, {31, 31}},
      {100, 40, {}, {49, 19}},
      {5, 3, {}, {2, 1}},                // a small map: the centre itself
      {1, 40, {}, {0, 19}},
      {300, 200, {}, {149, 99}},         // larger than the old grid's reach from its start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint32_t> ground = Filled(c.width, c.height, tiledfixture::kGrass);
    for (const Cell& cell : c.water) Put(ground, c.width, cell, tiledfixture::kWater);
    const Converted converted = ConvertWalkMap("start", tiledfixture::WalkMapTmx(c.width, c.height, {{"ground", ground}}));
    ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;
    const std::string said = "Tiled tile (" + std::to_string(c.start.first) + ", " + std::to_string(c.start.second) +
                             "), no start marker: the free ground cell nearest the centre in the largest walkable "
                             "region, clear of standing objects, is tile (" +
                             std::to_string(c.start.first) + ", " + std::to_string(c.height - 1 - c.start.second) + ")";
    EXPECT_NE(converted.run.output.find(said), std::string::npos) << converted.run.output;
    EXPECT_EQ(converted.run.output.find("warning"), std::string::npos) << converted.run.output;
    // Every cell is on the grid and only the water blocked.
    EXPECT_EQ(BlockedCells(converted, c.width, c.height), std::set<Cell>(c.water.begin(), c.water.end()));
  }
}

// Pictures of the start view, 200 x 120 around the start tile, with or without the figures.
testsupport::Image Shot(const fs::path& data, bool figures, const std::string& name) {
  Map map;
  EXPECT_TRUE(map.Load((data / "map_01.map").c_str()));
  const std::string around = std::to_string(map.StartTile().x) + "," + std::to_string(map.StartTile().y);
  std::vector<std::string> args = {data.string(), "-o", (data / name).string(), "--around", around, "--size", "200x120"};
  if (figures) args.push_back("--figures");
  const auto run = RunTool(testsupport::MapshotPath(), args);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  testsupport::Image image;
  EXPECT_TRUE(testsupport::ReadPng(data / name, image));
  return image;
}

// A wall (or post) on a cell next to the start (2, 2) of a 6 x 6 grass map: where it covers the
// figures' pixels, the wall shows when it stands in front of them and the figures when it
// stands behind. A flat crate on the start tile itself stays under the figures. A prop cut
// into grid-sized pieces hides the figures with all of its pieces when they stand behind any
// of them, and with none when they stand in front of it.
TEST(MapcWalk, TilesStandingInFrontOfTheFiguresHideThem) {
  constexpr int32_t kSide = 6;
  const std::string start = R"(  <object id="1" name="start" x="80" y="80"><point/></object>
)";
  const Converted plain = ConvertWalkMap(
      "depth_plain", tiledfixture::WalkMapTmx(kSide, kSide, {{"ground", Filled(kSide, kSide, tiledfixture::kGrass)}}, start));
  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.errors;
  const testsupport::Image ground = Shot(plain.data, false, "ground.png");
  const testsupport::Image figures = Shot(plain.data, true, "figures.png");
  // A tree of two pieces stacked up the screen, its foot on the first cell; a house of four,
  // two side by side (the second cell, one step right on the screen) under two.
  const auto tree = [](Cell foot) { return std::vector<Cell>{foot, {foot.first - 1, foot.second - 1}}; };
  const auto house = [](Cell left) {
    return std::vector<Cell>{left, {left.first + 1, left.second - 1}, {left.first - 1, left.second - 1},
                             {left.first, left.second - 2}};
  };
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    uint32_t tile;
    bool upperLayer;
    uint32_t color;
    bool hides;
  } cases[] = {
      {"wall in front, left", {{2, 3}}, tiledfixture::kWall, true, tiledfixture::kWallColor, true},
      {"wall in front, right", {{3, 2}}, tiledfixture::kWall, true, tiledfixture::kWallColor, true},
      {"wall in front, in the ground layer", {{2, 3}}, tiledfixture::kWall, false, tiledfixture::kWallColor, true},
      {"post in front", {{3, 2}}, tiledfixture::kPost, true, tiledfixture::kPostColor, true},
      {"wall behind, left", {{1, 2}}, tiledfixture::kWall, true, tiledfixture::kWallColor, false},
      {"wall behind, right", {{2, 1}}, tiledfixture::kWall, true, tiledfixture::kWallColor, false},
      {"crate under the figures", {{2, 2}}, tiledfixture::kCrate, true, 0x966432, false},
      {"tree in pieces in front", tree({3, 3}), tiledfixture::kPiece, true, tiledfixture::kPieceColor, true},
      {"tree in pieces in front, right", tree({3, 2}), tiledfixture::kPiece, true, tiledfixture::kPieceColor, true},
      {"tree in pieces behind", tree({2, 1}), tiledfixture::kPiece, true, tiledfixture::kPieceColor, false},
      {"house in pieces, the figures behind its left half", house({3, 2}), tiledfixture::kPiece, true,
       tiledfixture::kPieceColor, true},
      {"house in pieces, the figures behind its right half", house({2, 3}), tiledfixture::kPiece, true,
       tiledfixture::kPieceColor, true},
      // The figures on the front corner of the house's box, between its two lower pieces, count
      // as behind it: one depth for the whole house cannot tell that cell from those behind it.
      {"house in pieces, the figures on the front corner of its box", house({1, 2}), tiledfixture::kPiece, true,
       tiledfixture::kPieceColor, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> groundGids = Filled(kSide, kSide, tiledfixture::kGrass);
    std::vector<uint32_t> upper = Filled(kSide, kSide, 0);
    for (const Cell& cell : c.cells) Put(c.upperLayer ? upper : groundGids, kSide, cell, c.tile);
    const Converted converted =
        ConvertWalkMap("depth", tiledfixture::WalkMapTmx(kSide, kSide, {{"ground", groundGids}, {"upper", upper}}, start));
    ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;
    const testsupport::Image alone = Shot(converted.data, false, "alone.png");
    const testsupport::Image together = Shot(converted.data, true, "together.png");
    ASSERT_EQ(alone.pixels.size(), ground.pixels.size());
    // Where the figures are drawn over grass, and the tile covers the place.
    int32_t overlap = 0;
    int32_t tileShows = 0;
    for (int32_t y = 0; y < alone.height; ++y) {
      for (int32_t x = 0; x < alone.width; ++x) {
        if (figures.At(x, y) == ground.At(x, y) || alone.At(x, y) != c.color) continue;
        ++overlap;
        tileShows += together.At(x, y) == c.color;
      }
    }
    ASSERT_GT(overlap, 20);
    EXPECT_EQ(tileShows, c.hides ? overlap : 0);
  }
}

// A plateau of blocks one level high under a layer of grass lifted by one level (offset
// -tileHeight), the figures starting on its top: they are drawn whole, over the blocks and
// the raised grass; the cells at the plateau's foot, inside the blocks, are blocked.
TEST(MapcWalk, FiguresOnRaisedGroundStandOnIt) {
  constexpr int32_t kSide = 8;
  std::vector<uint32_t> blocks = Filled(kSide, kSide, 0);
  std::vector<uint32_t> raised = Filled(kSide, kSide, 0);
  for (int32_t y = 3; y <= 5; ++y)
    for (int32_t x = 3; x <= 5; ++x) Put(blocks, kSide, {x, y}, tiledfixture::kBlock), Put(raised, kSide, {x, y}, tiledfixture::kGrass);
  // The block on Tiled (4, 4) carries the raised grass of (4, 4), drawn over the cell (3, 3).
  const std::string start = R"(  <object id="1" name="start" x="112" y="112"><point/></object>
)";
  const Converted plain = ConvertWalkMap(
      "plateau_plain", tiledfixture::WalkMapTmx(kSide, kSide, {{"ground", Filled(kSide, kSide, tiledfixture::kGrass)}}, start));
  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.errors;
  const Converted plateau = ConvertWalkMap(
      "plateau", tiledfixture::WalkMapTmx(kSide, kSide,
                                          {{"ground", Filled(kSide, kSide, tiledfixture::kGrass)},
                                           {"blocks", blocks},
                                           {"level 1", raised, "offsety=\"-32\""}},
                                          start));
  ASSERT_EQ(plateau.run.exitCode, 0) << plateau.run.errors;
  EXPECT_NE(plateau.run.output.find("layer \"level 1\": offset (0, -32) draws tile (x, y) over cell (x - 1, y - 1), "
                                    "1 level(s) up"),
            std::string::npos)
      << plateau.run.output;
  // The figures' pixels: all of them on flat ground, and as many on the plateau.
  const auto figurePixels = [](const Converted& converted, const char* name) {
    const testsupport::Image alone = Shot(converted.data, false, std::string(name) + "_alone.png");
    const testsupport::Image together = Shot(converted.data, true, std::string(name) + "_together.png");
    int32_t count = 0;
    for (int32_t y = 0; y < alone.height; ++y)
      for (int32_t x = 0; x < alone.width; ++x) count += alone.At(x, y) != together.At(x, y);
    return count;
  };
  const int32_t onFlatGround = figurePixels(plain, "plain");
  ASSERT_GT(onFlatGround, 100);
  EXPECT_GE(figurePixels(plateau, "plateau"), onFlatGround * 97 / 100);
  // The plateau's top (the cells (2..4, 2..4) the raised grass is drawn over) is free; the
  // blocks' feet not under raised grass (x or y 5) are blocked.
  std::set<Cell> expected;
  for (int32_t i = 3; i <= 5; ++i) expected.insert({5, i}), expected.insert({i, 5});
  EXPECT_EQ(BlockedCells(plateau, kSide, kSide), expected);
}

}  // namespace
