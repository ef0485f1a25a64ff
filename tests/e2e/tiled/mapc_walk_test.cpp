// mapc on maps that mark where nobody may go and draw walls on top of the ground: which cells
// block, where the start goes when the map names none, and that a wall in front of the
// figures hides their feet while one behind them does not.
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
using tiledfixture::TileLayerSpec;
using Cell = std::pair<int, int>;

struct Converted {
  fs::path data;
  testsupport::ToolResult run;
  int shiftX = 0;  // Tiled (x, y) is our (x + shiftX, shiftY - y)
  int shiftY = 0;
};

// `text` is written as `file`, beside walk.tsx and the `beside` files (name and text).
Converted ConvertWalkMap(const std::string& name, const std::string& text, const std::vector<std::string>& options = {},
                         const std::string& file = "map.tmx",
                         const std::vector<std::pair<std::string, std::string>>& beside = {}) {
  const fs::path source = FreshFolder(name + "_tiled");
  tiledfixture::WriteWalkTileset(source);
  std::ofstream(source / file) << text;
  for (const auto& [besideName, besideText] : beside) std::ofstream(source / besideName) << besideText;
  Converted converted;
  converted.data = source.parent_path() / (name + "_data");
  fs::remove_all(converted.data);
  std::vector<std::string> args = {(source / file).string(), "-o", converted.data.string()};
  args.insert(args.end(), options.begin(), options.end());
  converted.run = RunTool(testsupport::MapcPath(), args);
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

// A 6 x 6 map marking cells every way maps do:
//   (1, 1) water (`walkable` = false)        (2, 1) rock (a collision shape)
//   (3, 1) a wall in an upper layer (`Solid` = 1)   (4, 1) a post (no mark)
//   (1, 3) a crate in a layer with `solid` = true   (2, 3) water in a hidden layer
//   (3, 3) the "collision" layer                   (4, 3) ice (`terrain` = "ice")
//   (4, 4) a wall placed as a tile object
std::string MarkedMap() {
  constexpr int32_t kSide = 6;
  std::vector<uint32_t> ground = Filled(kSide, kSide, tiledfixture::kGrass);
  Put(ground, kSide, {1, 1}, tiledfixture::kWater);
  Put(ground, kSide, {2, 1}, tiledfixture::kRock);
  Put(ground, kSide, {4, 3}, tiledfixture::kIce);
  std::vector<uint32_t> walls = Filled(kSide, kSide, 0);
  Put(walls, kSide, {3, 1}, tiledfixture::kWall);
  Put(walls, kSide, {4, 1}, tiledfixture::kPost);
  std::vector<uint32_t> crates = Filled(kSide, kSide, 0);
  Put(crates, kSide, {1, 3}, tiledfixture::kCrate);
  std::vector<uint32_t> hidden = Filled(kSide, kSide, 0);
  Put(hidden, kSide, {2, 3}, tiledfixture::kWater);
  std::vector<uint32_t> collision = Filled(kSide, kSide, 0);
  Put(collision, kSide, {3, 3}, tiledfixture::kGrass);
  return tiledfixture::WalkMapTmx(
      kSide, kSide,
      {{"ground", ground},
       {"walls", walls},
       {"crates", crates, true, R"(<property name="solid" type="bool" value="true"/>)"},
       {"marks", hidden, false},
       {"Collision", collision}},
      R"(  <object id="1" gid="5" x="144" y="144"/>
)");
}

TEST(MapcWalk, TheMapsMarksBlockExactlyTheirCells) {
  const std::set<Cell> defaults = {{1, 1}, {2, 1}, {3, 1}, {1, 3}, {2, 3}, {3, 3}, {4, 4}};
  std::set<Cell> withIce = defaults;
  withIce.insert({4, 3});
  struct Case {
    std::vector<std::string> options;
    std::set<Cell> blocked;
    std::vector<std::string> said;
  } cases[] = {
      {{},
       defaults,
       {"blocked: 7 cells of the Tiled map: ", "2 by the tile property walkable = false", "1 by collision shapes",
        "2 by the tile property solid = true", "1 by the layer property solid = true",
        "1 by the layer \"Collision\""}},
      {{"--block", "terrain=ICE"}, withIce, {"blocked: 8 cells", "1 by the tile property terrain = ICE"}},
      {{"--no-default-blocks", "--block", "terrain=ice"}, {{4, 3}}, {"blocked: 1 cell of the Tiled map: 1 by"}},
      {{"--no-default-blocks", "--block=walkable=false"}, {{1, 1}, {2, 3}}, {"blocked: 2 cells"}},
      // The collision layer still draws nothing.
      {{"--no-default-blocks"},
       {},
       {"blocked: 0 cells of the Tiled map\n", "objects: 37 static (the ground) and 2 dynamic (standing up)"}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& option : c.options) label += option + " ";
    SCOPED_TRACE(label);
    const Converted converted = ConvertWalkMap("marked", MarkedMap(), c.options);
    ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;
    EXPECT_EQ(BlockedCells(converted, 6, 6), c.blocked);
    for (const std::string& said : c.said)
      EXPECT_NE(converted.run.output.find(said), std::string::npos) << said << "\n" << converted.run.output;
  }
}

// An 8 x 8 grass map with walls marked by shapes in object layers, every way maps do (one tile
// is 32 along each axis of Tiled's object coordinates):
//   a hidden layer "Collision": a rectangle on (1, 1) and (2, 1); a rectangle 1 x 2 tiles turned
//     30 degrees about (6, 0), over (5, 0) and (6, 0); an ellipse 2 x 2 tiles centred on the
//     middle of (1, 5), whose outline passes through the centres of its four neighbours; a
//     triangle (4, 4), (7, 4), (4, 7), whose long side passes through centres it leaves out;
//     a polyline along row 7 from x = 3 to x = 7
//   a layer "walls" with `solid` = true: a hidden rectangle on (6, 5)
//   a shown layer "props": a rectangle with `collides` = true on (7, 0), one of class "Solid"
//     on (7, 2), a plain one on (7, 3), one with `terrain` = "ice" on (0, 2)
std::vector<tiledfixture::ObjectLayerSpec> ShapeLayers() {
  using Shape = tiledfixture::ShapeSpec;
  auto box = [](double x, double y, double width, double height) {
    Shape shape;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    return shape;
  };
  Shape turned = box(192, 0, 32, 64);
  turned.rotation = 30;
  Shape ellipse = box(16, 144, 64, 64);
  ellipse.kind = Shape::kEllipse;
  Shape triangle = box(128, 128, 0, 0);
  triangle.kind = Shape::kPolygon;
  triangle.points = {{0, 0}, {96, 0}, {0, 96}};
  Shape line = box(96, 240, 0, 0);
  line.kind = Shape::kPolyline;
  line.points = {{0, 0}, {64, 0}, {128, 0}};
  Shape hidden = box(192, 160, 32, 32);
  hidden.visible = false;
  Shape collides = box(224, 0, 32, 32);
  collides.flags = {{"collides", true}};
  Shape solid = box(224, 64, 32, 32);
  solid.type = "Solid";
  Shape ice = box(0, 64, 32, 32);
  ice.texts = {{"terrain", "ice"}};
  return {{"Collision", {box(32, 32, 64, 32), turned, ellipse, triangle, line}, false},
          {"walls", {hidden}, true, {{"solid", true}}},
          {"props", {collides, solid, box(224, 96, 32, 32), ice}}};
}

TEST(MapcWalk, ShapesInObjectLayersBlockTheCellsTheyCover) {
  constexpr int32_t kSide = 8;
  const std::vector<TileLayerSpec> ground = {{"ground", Filled(kSide, kSide, tiledfixture::kGrass)}};
  const std::set<Cell> marked = {{1, 1}, {2, 1}, {5, 0}, {6, 0}, {1, 4}, {0, 5}, {1, 5}, {2, 5}, {1, 6},
                                 {4, 4}, {5, 4}, {4, 5}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {6, 5}, {7, 0}, {7, 2}};
  std::set<Cell> withIce = marked;
  withIce.insert({0, 2});
  struct Case {
    std::vector<std::string> options;
    std::set<Cell> blocked;
    std::vector<std::string> said;
  } cases[] = {
      {{},
       marked,
       {"blocked: 19 cells of the Tiled map: 19 by collision objects\n", "skipped 2 objects that are not tiles"}},
      {{"--block", "terrain=ice"}, withIce, {"blocked: 20 cells of the Tiled map: 20 by collision objects\n"}},
      // Without the defaults no layer name, property or class but the user's own marks.
      {{"--no-default-blocks", "--block", "terrain=ice"},
       {{0, 2}},
       {"blocked: 1 cell of the Tiled map: 1 by collision objects\n", "skipped 3 objects that are not tiles"}},
      {{"--no-default-blocks", "--block", "solid"}, {{6, 5}}, {"blocked: 1 cell"}},
  };
  for (const char* file : {"map.tmx", "map.tmj"}) {
    const std::string text = std::string(file) == "map.tmx"
                                 ? tiledfixture::WalkMapTmx(kSide, kSide, ground, "", ShapeLayers())
                                 : tiledfixture::WalkMapTmj(kSide, kSide, ground, ShapeLayers());
    for (const Case& c : cases) {
      std::string label = std::string(file) + " ";
      for (const std::string& option : c.options) label += option + " ";
      SCOPED_TRACE(label);
      const Converted converted = ConvertWalkMap("shape_objects", text, c.options, file);
      ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;
      EXPECT_EQ(BlockedCells(converted, kSide, kSide), c.blocked);
      for (const std::string& said : c.said)
        EXPECT_NE(converted.run.output.find(said), std::string::npos) << said << "\n" << converted.run.output;
    }
  }
}

// Shapes from object templates block by the template's shape, class and properties, the
// object's own properties over them: a square wall template with `collides` = true, placed on
// (0, 0) and, with `collides` = false of its own, on (2, 0); a rectangle template of class
// "obstacle" placed on (3, 3).
TEST(MapcWalk, ShapesFromTemplatesBlockByTheTemplatesMarks) {
  constexpr int32_t kSide = 4;
  const std::vector<TileLayerSpec> ground = {{"ground", Filled(kSide, kSide, tiledfixture::kGrass)}};
  tiledfixture::ShapeSpec wall;
  wall.templateFile = "wall";
  tiledfixture::ShapeSpec open = wall;
  open.x = 64;
  open.flags = {{"collides", false}};
  tiledfixture::ShapeSpec mark;
  mark.templateFile = "mark";
  mark.x = mark.y = 96;
  const std::vector<tiledfixture::ObjectLayerSpec> layers = {{"props", {wall, open, mark}}};
  for (const char* kind : {"tx", "tj"}) {
    SCOPED_TRACE(kind);
    const bool xml = std::string(kind) == "tx";
    const std::string wallText =
        xml ? R"(<template><object><properties><property name="collides" type="bool" value="true"/>)"
              R"(<property name="terrain" value="stone"/></properties><polygon points="0,0 32,0 32,32 0,32"/></object></template>)"
            : R"({"type":"template", "object":{"properties":[{"name":"collides", "type":"bool", "value":true},)"
              R"( {"name":"terrain", "type":"string", "value":"stone"}], "polygon":[{"x":0, "y":0}, {"x":32, "y":0},)"
              R"( {"x":32, "y":32}, {"x":0, "y":32}]}})";
    const std::string markText = xml ? R"(<template><object class="obstacle" width="32" height="32"/></template>)"
                                     : R"({"type":"template", "object":{"class":"obstacle", "width":32, "height":32}})";
    std::vector<tiledfixture::ObjectLayerSpec> named = layers;
    for (tiledfixture::ShapeSpec& shape : named[0].shapes) shape.templateFile += std::string(".") + kind;
    for (const char* file : {"map.tmx", "map.tmj"}) {
      SCOPED_TRACE(file);
      const std::string text = std::string(file) == "map.tmx" ? tiledfixture::WalkMapTmx(kSide, kSide, ground, "", named)
                                                              : tiledfixture::WalkMapTmj(kSide, kSide, ground, named);
      // The templates lie beside the map, which ConvertWalkMap writes into a fresh folder.
      const Converted converted = ConvertWalkMap(
          std::string("shape_templates_") + kind, text, {}, file, {{std::string("wall.") + kind, wallText},
                                                                   {std::string("mark.") + kind, markText}});
      ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;
      EXPECT_EQ(BlockedCells(converted, kSide, kSide), (std::set<Cell>{{0, 0}, {3, 3}}));
      EXPECT_NE(converted.run.output.find("skipped 1 object that is not a tile"), std::string::npos)
          << converted.run.output;
    }
  }
}

// Collision shapes on every tile of a layer that covers the map outline the floor; elsewhere a
// shape blocks its cell.
TEST(MapcWalk, CollisionShapesBlockUnlessTheyOutlineTheWholeFloor) {
  constexpr int32_t kSide = 4;
  std::vector<uint32_t> rocks = Filled(kSide, kSide, 0);
  Put(rocks, kSide, {2, 2}, tiledfixture::kRock);
  std::vector<uint32_t> someOutlined = Filled(kSide, kSide, tiledfixture::kGrass);
  Put(someOutlined, kSide, {0, 0}, tiledfixture::kOutlined);
  Put(someOutlined, kSide, {1, 0}, tiledfixture::kOutlined);
  // Half the map, all outlined: still a floor.
  std::vector<uint32_t> halfOutlined = Filled(kSide, kSide, 0);
  for (size_t i = 0; i < halfOutlined.size() / 2; ++i) halfOutlined[i] = tiledfixture::kOutlined;
  struct Case {
    const char* name;
    std::vector<TileLayerSpec> layers;
    std::set<Cell> blocked;
    bool floorNote;
  } cases[] = {
      {"floor", {{"ground", Filled(kSide, kSide, tiledfixture::kOutlined)}, {"rocks", rocks}}, {{2, 2}}, true},
      {"half floor", {{"ground", halfOutlined}, {"rocks", rocks}}, {{2, 2}}, true},
      {"some", {{"ground", someOutlined}}, {{0, 0}, {1, 0}}, false},
      {"rocks on the floor layer", {{"ground", Filled(kSide, kSide, tiledfixture::kOutlined)}}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = ConvertWalkMap("shapes", tiledfixture::WalkMapTmx(kSide, kSide, c.layers));
    ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;
    EXPECT_EQ(BlockedCells(converted, kSide, kSide), c.blocked);
    EXPECT_EQ(converted.run.output.find("outline the floor") != std::string::npos, c.floorNote) << converted.run.output;
  }
}

// Without a start object, the start goes where the whole map can be walked.
TEST(MapcWalk, WithoutAStartObjectNoCellIsCutOff) {
  struct Case {
    int32_t width, height;
    std::vector<Cell> water;
    Cell start;
  } cases[] = {
      {50, 50, {}, {24, 40}},            // the nearest row to the centre that keeps row 49 on the grid
      {50, 50, {{24, 40}}, {25, 40}},    // the nearest is blocked: its neighbour
      {64, 64, {}, {31, 54}},
      {100, 40, {}, {36, 30}},           // no further right than column 36
      {5, 3, {}, {2, 1}},                // a small map: the centre itself
      {1, 40, {}, {0, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint32_t> ground = Filled(c.width, c.height, tiledfixture::kGrass);
    for (const Cell& cell : c.water) Put(ground, c.width, cell, tiledfixture::kWater);
    const Converted converted = ConvertWalkMap("start", tiledfixture::WalkMapTmx(c.width, c.height, {{"ground", ground}}));
    ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;
    const std::string said = "Tiled tile (" + std::to_string(c.start.first) + ", " + std::to_string(c.start.second) +
                             "), the free tile nearest the centre from which the whole map can be walked, becomes "
                             "tile (36, 9)";
    EXPECT_NE(converted.run.output.find(said), std::string::npos) << converted.run.output;
    EXPECT_EQ(converted.run.output.find("warning"), std::string::npos) << converted.run.output;
    // Every cell is on the grid and only the water blocked.
    EXPECT_EQ(BlockedCells(converted, c.width, c.height), std::set<Cell>(c.water.begin(), c.water.end()));
  }
}

// What stands up is measured from the ground: on ground drawn as raised blocks the blocks
// stay ground, and a flat tile in an upper layer stays flat.
TEST(MapcWalk, TilesStandUpFromTheGroundNotFromTheirDiamond) {
  constexpr int32_t kSide = 6;
  std::vector<uint32_t> upper = Filled(kSide, kSide, 0);
  Put(upper, kSide, {1, 1}, tiledfixture::kWall);
  Put(upper, kSide, {2, 1}, tiledfixture::kPost);
  Put(upper, kSide, {3, 1}, tiledfixture::kCrate);
  std::vector<uint32_t> someWalls = Filled(kSide, kSide, tiledfixture::kGrass);
  for (size_t i = 0; i < 10; ++i) someWalls[i * 3] = tiledfixture::kWall;
  struct Case {
    const char* name;
    std::vector<TileLayerSpec> layers;
    const char* said;
  } cases[] = {
      {"grass, then a wall, a post and a crate",
       {{"ground", Filled(kSide, kSide, tiledfixture::kGrass)}, {"upper", upper}},
       "objects: 37 static (the ground) and 2 dynamic (standing up) from tile layers"},
      {"ground of blocks", {{"ground", Filled(kSide, kSide, tiledfixture::kWall)}},
       "objects: 36 static (the ground) and 0 dynamic"},
      {"walls among the grass", {{"ground", someWalls}}, "objects: 26 static (the ground) and 10 dynamic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = ConvertWalkMap("standing", tiledfixture::WalkMapTmx(kSide, kSide, c.layers));
    ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;
    EXPECT_NE(converted.run.output.find(c.said), std::string::npos) << converted.run.output;
  }
}

// Pictures of the start view, 200 x 120 around the start tile, with or without the figures.
testsupport::Image Shot(const fs::path& data, bool figures, const std::string& name) {
  std::vector<std::string> args = {data.string(), "-o", (data / name).string(), "--around", "36,9", "--size", "200x120"};
  if (figures) args.push_back("--figures");
  const auto run = RunTool(testsupport::MapshotPath(), args);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  testsupport::Image image;
  EXPECT_TRUE(testsupport::ReadPng(data / name, image));
  return image;
}

// A wall (or post) on a cell next to the start (2, 2) of a 6 x 6 grass map: where it covers the
// figures' pixels, the wall shows when it stands in front of them and the figures when it
// stands behind. A flat crate on the start tile itself stays under the figures.
TEST(MapcWalk, TilesStandingInFrontOfTheFiguresHideThem) {
  constexpr int32_t kSide = 6;
  const std::string start = R"(  <object id="1" name="start" x="80" y="80"><point/></object>
)";
  const Converted plain = ConvertWalkMap(
      "depth_plain", tiledfixture::WalkMapTmx(kSide, kSide, {{"ground", Filled(kSide, kSide, tiledfixture::kGrass)}}, start));
  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.errors;
  const testsupport::Image ground = Shot(plain.data, false, "ground.png");
  const testsupport::Image figures = Shot(plain.data, true, "figures.png");
  struct Case {
    const char* name;
    Cell cell;
    uint32_t tile;
    bool upperLayer;
    uint32_t color;
    bool hides;
  } cases[] = {
      {"wall in front, left", {2, 3}, tiledfixture::kWall, true, tiledfixture::kWallColor, true},
      {"wall in front, right", {3, 2}, tiledfixture::kWall, true, tiledfixture::kWallColor, true},
      {"wall in front, in the ground layer", {2, 3}, tiledfixture::kWall, false, tiledfixture::kWallColor, true},
      {"post in front", {3, 2}, tiledfixture::kPost, true, tiledfixture::kPostColor, true},
      {"wall behind, left", {1, 2}, tiledfixture::kWall, true, tiledfixture::kWallColor, false},
      {"wall behind, right", {2, 1}, tiledfixture::kWall, true, tiledfixture::kWallColor, false},
      {"crate under the figures", {2, 2}, tiledfixture::kCrate, true, 0x966432, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> groundGids = Filled(kSide, kSide, tiledfixture::kGrass);
    std::vector<uint32_t> upper = Filled(kSide, kSide, 0);
    Put(c.upperLayer ? upper : groundGids, kSide, c.cell, c.tile);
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

}  // namespace
