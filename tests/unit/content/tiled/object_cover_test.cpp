// The cells a shape object covers on an 8 x 8 map of 64 x 32 tiles: one tile is 32 along each
// axis of Tiled's object coordinates, so (32 x, 32 y) is the top corner of cell (x, y).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/tiled/object_cover.h"

namespace {

using tiled::Object;
using tiled::ObjectShape;
using Cell = std::pair<int32_t, int32_t>;

constexpr tiled::CoverGrid kGrid{8, 8, 64, 32};

Object Shape(ObjectShape shape, double x, double y, double width = 0, double height = 0,
             std::vector<tiled::ObjectPoint> points = {}) {
  Object object;
  object.shape = shape;
  object.x = x;
  object.y = y;
  object.width = width;
  object.height = height;
  object.points = std::move(points);
  return object;
}

Object Turned(Object object, double rotation) {
  object.rotation = rotation;
  return object;
}

Object OnScreen(Object object) {
  object.screenShape = true;
  return object;
}

// Every cell reported, each on the map.
std::set<Cell> Covered(const Object& object, bool& usable) {
  std::set<Cell> cells;
  uint64_t work = tiled::kMaxCoverWork;
  const tiled::Cover cover = tiled::CoverShape(object, kGrid, work, [&](int32_t x, int32_t y) {
    EXPECT_TRUE(x >= 0 && y >= 0 && x < kGrid.width && y < kGrid.height) << x << ", " << y;
    cells.insert({x, y});
  });
  EXPECT_NE(cover, tiled::Cover::TooMuch);
  usable = cover == tiled::Cover::Done;
  return cells;
}

std::set<Cell> All() {
  std::set<Cell> cells;
  for (int32_t y = 0; y < kGrid.height; ++y)
    for (int32_t x = 0; x < kGrid.width; ++x) cells.insert({x, y});
  return cells;
}

TEST(ObjectCover, ShapesCoverTheCellsWhoseCentresLieInside) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double kNan = std::nan("");
  using S = ObjectShape;
  struct Case {
    const char* name;
    Object object;
    std::set<Cell> cells;
    bool usable = true;
  } cases[] = {
      {"rectangle on the grid", Shape(S::Rectangle, 32, 64, 64, 32), {{1, 2}, {2, 2}}},
      // Centres on the edges towards smaller x and y are in, towards larger x and y out.
      {"rectangle with centres on its edges", Shape(S::Rectangle, 16, 16, 32, 32), {{0, 0}}},
      {"rectangle drawn from its far corner", Shape(S::Rectangle, 80, 80, -32, -32), {{1, 1}}},
      {"rectangle half off the map", Shape(S::Rectangle, -64, -64, 128, 96), {{0, 0}, {1, 0}}},
      {"rectangle of no size", Shape(S::Rectangle, 48, 48), {}},
      {"huge rectangle", Shape(S::Rectangle, -1e9, -1e9, 2e9, 2e9), All()},
      {"rectangle turned half a turn", Turned(Shape(S::Rectangle, 96, 96, 64, 32), 180), {{1, 2}, {2, 2}}},
      {"rectangle turned a whole turn back", Turned(Shape(S::Rectangle, 32, 64, 64, 32), -360), {{1, 2}, {2, 2}}},
      // Turned on the screen: the tile's diamond, 64 x 32, stands 32 x 64 after a quarter turn.
      {"rectangle turned 30 degrees", Turned(Shape(S::Rectangle, 192, 0, 32, 64), 30), {{5, 0}, {6, 0}}},
      {"ellipse in one tile", Shape(S::Ellipse, 0, 0, 32, 32), {{0, 0}}},
      // A circle of radius 1 tile about the centre of (1, 1): its outline passes through the
      // centres of the four neighbours, which count; the corners' lie outside.
      {"ellipse through centres", Shape(S::Ellipse, 16, 16, 64, 64), {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
      {"flat ellipse", Shape(S::Ellipse, 0, 96, 128, 32), {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
      {"ellipse of no width", Shape(S::Ellipse, 0, 0, 0, 64), {}},
      {"square polygon", Shape(S::Polygon, 64, 64, 0, 0, {{0, 0}, {64, 0}, {64, 64}, {0, 64}}),
       {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
      // The long side passes through the centres of (2, 1), (1, 2), ...: the inside lies
      // towards smaller x there, so they are out.
      {"triangle", Shape(S::Polygon, 0, 0, 0, 0, {{0, 0}, {128, 0}, {0, 128}}),
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}},
      // Even-odd: the square inside the square is a hole.
      {"polygon around itself",
       Shape(S::Polygon, 0, 0, 0, 0, {{0, 0}, {96, 0}, {96, 96}, {0, 96}, {0, 0}, {32, 32}, {32, 64}, {64, 64}, {64, 32}, {32, 32}}),
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
      {"polygon of two points", Shape(S::Polygon, 0, 0, 0, 0, {{0, 0}, {64, 64}}), {}},
      // Upright on the screen (a staggered map's shape): the diamond (2, 2), (3, 1), (4, 2),
      // (3, 3), its edges through the centres of the four cells it overlaps.
      {"screen rectangle", OnScreen(Shape(S::Rectangle, 64, 64, 64, 32)), {{2, 1}, {2, 2}}},
      {"polyline along a row", Shape(S::Polyline, 16, 16, 0, 0, {{0, 0}, {96, 0}}), {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      // On a grid line: the cells on its larger side, whichever way it is drawn.
      {"polyline on a grid line", Shape(S::Polyline, 32, 0, 0, 0, {{0, 0}, {0, 96}}), {{1, 0}, {1, 1}, {1, 2}}},
      {"polyline on a grid line, backwards", Shape(S::Polyline, 32, 96, 0, 0, {{0, 0}, {0, -96}}),
       {{1, 0}, {1, 1}, {1, 2}}},
      // Through the corners: the cells it only touches there stay free.
      {"polyline through corners", Shape(S::Polyline, 0, 0, 0, 0, {{0, 0}, {96, 96}}), {{0, 0}, {1, 1}, {2, 2}}},
      {"slanted polyline", Shape(S::Polyline, 8, 0, 0, 0, {{0, 0}, {64, 48}}), {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
      {"polyline with a bend", Shape(S::Polyline, 16, 16, 0, 0, {{0, 0}, {64, 0}, {64, 64}}),
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
      {"polyline from off the map", Shape(S::Polyline, -64, 16, 0, 0, {{0, 0}, {128, 0}}), {{0, 0}, {1, 0}}},
      {"polyline far across the map", Shape(S::Polyline, -1e9, 16, 0, 0, {{0, 0}, {2e9, 0}}),
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
      {"polyline beside the map", Shape(S::Polyline, -64, 0, 0, 0, {{0, 0}, {0, 256}}), {}},
      {"point", Shape(S::Point, 48, 48), {}},
      {"text", Shape(S::Text, 0, 0, 128, 128), {}},
      {"infinite width", Shape(S::Rectangle, 0, 0, kInf, 32), {}, false},
      {"point not a number", Shape(S::Polygon, 0, 0, 0, 0, {{0, 0}, {kNan, 0}, {0, 64}}), {}, false},
      {"position out of reach", Shape(S::Polyline, 1e300, 0, 0, 0, {{0, 0}, {32, 0}}), {}, false},
      {"rotation not a number", Turned(Shape(S::Ellipse, 0, 0, 32, 32), kNan), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool usable = false;
    EXPECT_EQ(Covered(c.object, usable), c.cells);
    EXPECT_EQ(usable, c.usable);
  }
}

// What filling takes is counted, and filling stops where it runs out: a map-wide rectangle
// takes at least its 64 cells, a polyline along a row its 8 steps.
TEST(ObjectCover, FillingStopsWhenTheWorkRunsOut) {
  struct Case {
    const char* name;
    Object object;
    uint64_t enough;
  } cases[] = {
      {"rectangle", Shape(ObjectShape::Rectangle, -1e9, -1e9, 2e9, 2e9), 64},
      {"ellipse", Shape(ObjectShape::Ellipse, 0, 0, 256, 256), 52},
      {"polyline", Shape(ObjectShape::Polyline, 16, 16, 0, 0, {{0, 0}, {224, 0}}), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t plenty = tiled::kMaxCoverWork;
    size_t cells = 0;
    EXPECT_EQ(tiled::CoverShape(c.object, kGrid, plenty, [&](int32_t, int32_t) { ++cells; }), tiled::Cover::Done);
    EXPECT_GE(tiled::kMaxCoverWork - plenty, c.enough);
    uint64_t scarce = (tiled::kMaxCoverWork - plenty) - 1;
    size_t scarceCells = 0;
    EXPECT_EQ(tiled::CoverShape(c.object, kGrid, scarce, [&](int32_t, int32_t) { ++scarceCells; }), tiled::Cover::TooMuch);
    EXPECT_EQ(scarce, 0u);
    EXPECT_LT(scarceCells, cells);
  }
}

// A tile object blocks by its tile's marks, never by the area it is drawn over.
TEST(ObjectCover, TileObjectsCoverNothing) {
  Object tile = Shape(ObjectShape::Rectangle, 0, 0, 128, 128);
  tile.gid = 1;
  bool usable = false;
  EXPECT_TRUE(Covered(tile, usable).empty());
  EXPECT_TRUE(usable);
}

}  // namespace
