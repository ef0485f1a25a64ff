// The conversion's stages on their own: where the start puts the map and what its grid
// blocks, the order dynamic objects are drawn in, and how a frame keys its transparency.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/tiled/convert/frames.h"
#include "content/tiled/convert/placement.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/walkability.h"
#include "fileio/start_tile.h"

namespace {

using namespace tiled;
using namespace tiled::convert;

// An isometric map of `width` x `height` cells of 64 x 32 pixels, nothing drawn, the point
// "start" at Tiled's pixel position (x, y).
Map StartMap(int32_t width, int32_t height, double x, double y) {
  Map map;
  map.path = "m.tmx";
  map.orientation = "isometric";
  map.width = width;
  map.height = height;
  map.tileWidth = 64;
  map.tileHeight = 32;
  Layer layer;
  layer.kind = Layer::Kind::Objects;
  Object start;
  start.name = "start";
  start.x = x;
  start.y = y;
  layer.objects.push_back(start);
  map.layers.push_back(layer);
  return map;
}

// An object layer holding one object named `name` of class `type` at Tiled's pixel (x, y).
void AddObject(Map& map, const std::string& name, const std::string& type, double x, double y) {
  Layer layer;
  layer.kind = Layer::Kind::Objects;
  layer.visible = false;  // markers on hidden layers count too
  Object object;
  object.id = static_cast<int32_t>(map.layers.size()) + 10;
  object.name = name;
  object.type = type;
  object.x = x;
  object.y = y;
  layer.objects.push_back(object);
  map.layers.push_back(layer);
}

TEST(ConvertStages, TheMarkerOrTheGivenStartNamesTheStartCell) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> objects;  // name, class; each at (40, 10)
    GivenStart given;
    int32_t startX, startY;  // -1: refused
    std::string note;
    std::string error;
  };
  const Case cases[] = {
      {"the object start", {{"start", ""}}, {}, 1, 0, "start: Tiled tile (1, 0) from the object \"start\" is tile (1, 1)", ""},
      {"a player spawn by name, before a class",
       {{"", "spawn"}, {"Player spawn", ""}},
       {},
       1,
       0,
       "start: Tiled tile (1, 0) from the object \"Player spawn\" is tile (1, 1)",
       ""},
      {"by class", {{"tree", ""}, {"", "PlayerStart"}}, {}, 1, 0,
       "start: Tiled tile (1, 0) from the object 11 of class \"PlayerStart\" is tile (1, 1)", ""},
      {"--start over the marker", {{"start", ""}}, {true, 2, 1}, 2, 1, "start: Tiled tile (2, 1) from --start is tile (2, 0)",
       ""},
      {"--start outside", {}, {true, 3, 0}, -1, -1, "", "m.tmx: --start 3,0 lies outside the map of 3 x 2 cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Map map = StartMap(3, 2, 1000, 1000);
    map.layers.clear();
    for (const auto& [name, type] : c.objects) AddObject(map, name, type, 40, 10);
    const Walkability walk(map, DefaultWalkRules());
    Shift shift;
    std::string error;
    ASSERT_TRUE(ShiftMap(map, shift, error));
    StartMarker marker;
    ASSERT_TRUE(FindStartMarker(map, marker, error)) << error;
    Placement placement;
    ASSERT_EQ(PlaceStart(map, walk, shift, c.given, marker, {}, placement, error), c.startX >= 0);
    EXPECT_EQ(error, c.error);
    if (c.startX < 0) continue;
    EXPECT_EQ(placement.startX, c.startX);
    EXPECT_EQ(placement.startY, c.startY);
    EXPECT_EQ(placement.note, c.note);
  }
}

TEST(ConvertStages, AMarkerOutsideTheMapOrAMapTooLargeIsRefused) {
  struct Case {
    const char* what;
    int32_t width, height;
    double x, y;
    std::string error;
  };
  const Case cases[] = {
      {"inside", 3, 2, 40, 10, ""},
      {"on a cell's far corner, the next cell", 3, 2, 32, 32, ""},
      {"left of the map", 3, 2, -1, 10, "m.tmx: the start object lies outside the map"},
      {"past its last row", 3, 2, 10, 64, "m.tmx: the start object lies outside the map"},
      {"too wide for 16-bit tiles", 40000, 2, 10, 10, "m.tmx: the map is too large for 16-bit tile coordinates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Map map = StartMap(c.width, c.height, c.x, c.y);
    Shift shift;
    StartMarker marker;
    std::string error;
    EXPECT_EQ(ShiftMap(map, shift, error) && FindStartMarker(map, marker, error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }
}

TEST(ConvertStages, TheGridHoldsTheWholeMapAndOpensOnlyItsCells) {
  Map map = StartMap(3, 2, 0, 0);
  // A staggered map's re-indexed grid leaves cells off the map: (0, 1) here.
  map.onMap = {1, 1, 1, 0, 1, 1};
  const Walkability walk(map, DefaultWalkRules());
  Shift shift;
  std::string error;
  ASSERT_TRUE(ShiftMap(map, shift, error));
  EXPECT_EQ(shift.x, 0);
  EXPECT_EQ(shift.y, 1);
  // Tiled's (x, y) on our (x, 1 - y): row 0 lands on y = 1, row 1 on y = 0.
  const Grid grid = LayGrid(map, walk, shift);
  ASSERT_EQ(grid.width, 3);
  ASSERT_EQ(grid.height, 2);
  for (int32_t y = 0; y < grid.height; ++y)
    for (int32_t x = 0; x < grid.width; ++x)
      EXPECT_EQ(grid.tiles[static_cast<size_t>(y * grid.width + x)].blocked, x == 0 && y == 0 ? 1 : 0) << x << ", " << y;
  ASSERT_EQ(grid.notes.size(), 1u);
  EXPECT_EQ(grid.notes[0], "grid: 3 x 2, Tiled (x, y) at (x + 0, 1 - y); tiles outside the Tiled map are blocked");
}

TEST(ConvertStages, DynamicObjectsGoBackToFrontByRowThenLayerThenFootPoint) {
  struct Entry {
    int16_t x, y;
    size_t layer;
    double depth;
    int32_t id;  // the order given
  };
  // Screen row is x - y; equal keys keep the order given.
  const std::vector<Entry> given = {
      {5, 0, 0, 2.0, 0},  // row 5
      {3, 0, 1, 1.0, 1},  // row 3, layer 1
      {4, 1, 0, 9.0, 2},  // row 3, layer 0
      {2, 0, 0, 3.0, 3},  // row 2
      {4, 1, 0, 1.5, 4},  // row 3, layer 0, nearer
      {6, 3, 0, 1.5, 5},  // row 3, layer 0, the same foot point as 4
  };
  std::vector<Placed> placed;
  for (const Entry& e : given) {
    Placed p;
    p.object.x = e.x;
    p.object.y = e.y;
    p.object.directionKey = e.id;
    p.row = e.x - e.y;  // on the ground: the row of its own tile
    p.layer = e.layer;
    p.depth = e.depth;
    placed.push_back(p);
  }
  SortBackToFront(placed);
  std::vector<int32_t> order;
  for (const Placed& p : placed) order.push_back(p.object.directionKey);
  EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 5, 2, 1, 0}));
}

TEST(ConvertStages, FramesKeyTransparencyWithAColourNoVisiblePixelHas) {
  struct Case {
    const char* what;
    std::vector<uint8_t> rgba;  // 2 x 1 pixels
    uint32_t key;               // 0xRRGGBB
    std::vector<uint8_t> plane;
  };
  const Case cases[] = {
      {"opaque and clear", {10, 20, 30, 255, 0, 0, 0, 0}, 0xFF00FF, {}},
      {"magenta in use", {255, 0, 255, 255, 0, 0, 0, 0}, 0xFF00FE, {}},
      {"the next one too", {255, 0, 255, 255, 255, 0, 254, 9}, 0xFF00FD, {255, 9}},
      {"half covered", {1, 2, 3, 128, 0, 0, 0, 0}, 0xFF00FF, {128, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    content::RgbaImage image;
    image.width = 2;
    image.height = 1;
    image.rgba = c.rgba;
    const SpriteFileFrame frame = MakeFrame(image, -3, 4);
    EXPECT_EQ(frame.anchorX, 3);
    EXPECT_EQ(frame.anchorY, -4);
    // The key is stored red in the low byte; the pixels hold 0xRRGGBB.
    EXPECT_EQ(frame.colorKey, (c.key >> 16) | (c.key & 0xFF00) | (c.key & 0xFF) << 16);
    for (size_t i = 0; i < 2; ++i) {
      const uint8_t* p = &c.rgba[i * 4];
      const uint32_t colour = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      EXPECT_EQ(frame.pixels[i], p[3] == 0 ? c.key : colour) << i;
    }
    EXPECT_EQ(frame.plane, c.plane);
    EXPECT_EQ(frame.flags, c.plane.empty() ? 0u : 1u);
  }
}

TEST(ConvertStages, EqualFramesAreOneActionNumberedWithinTheirTilesetAndKind) {
  FrameRequests frames;
  FrameRequest tile;
  tile.tileset = 0;
  FrameRequest moved = tile;
  moved.left = 256;
  FrameRequest object = tile;
  object.object = true;
  FrameRequest other = tile;
  other.tileset = 1;
  struct Ask {
    const FrameRequest& request;
    const char* name;
    int32_t key;
  };
  const Ask asks[] = {{tile, "tile", 0}, {moved, "tile", 1}, {object, "object", 0},
                      {tile, "tile", 0}, {other, "tile", 0}, {moved, "tile", 1}};
  for (const Ask& ask : asks) {
    const ActionRef ref = frames.Request(ask.request);
    EXPECT_EQ(ref.name, ask.name);
    EXPECT_EQ(ref.key, ask.key);
  }
  EXPECT_EQ(frames.actions.size(), 4u);
}

}  // namespace
