// Infinite and staggered maps reach the converter as finite isometric maps: every cell's tile
// lands on the diamond-grid cell under which Tiled drew it, and objects and image layers move
// with the tiles, shapes with their points, so the picture does not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/tiled/object_cover.h"
#include "content/tiled/tiled_map.h"
#include "tests/support/tiled_fixture.h"

namespace {

constexpr double kTw = 64;
constexpr double kTh = 32;
constexpr int kOutlines = 1000;  // the outline of the cell holding tile id N is object N + 1000

struct Shape {
  const char* orientation;  // the map's attributes
  bool staggered;
  bool axisX;
  bool odd;
};

// The centre of cell (c, r)'s diamond where Tiled draws it, before any crop or re-indexing.
void Centre(const Shape& shape, int c, int r, int mapHeight, double& x, double& y) {
  if (!shape.staggered) {
    x = (c - r + mapHeight) * kTw / 2;
    y = (c + r + 1) * kTh / 2;
    return;
  }
  const int shifted = shape.axisX ? (shape.odd ? (c & 1) : 1 - (c & 1)) : (shape.odd ? (r & 1) : 1 - (r & 1));
  if (shape.axisX) {
    x = c * kTw / 2 + kTw / 2;
    y = r * kTh + shifted * kTh / 2 + kTh / 2;
  } else {
    x = c * kTw + shifted * kTw / 2 + kTw / 2;
    y = r * kTh / 2 + kTh / 2;
  }
}

TEST(GridReshape, EveryCellKeepsItsPlaceOnThePicture) {
  const Shape shapes[] = {
      {"orientation=\"isometric\"", false, false, false},
      {"orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\"", true, false, true},
      {"orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"even\"", true, false, false},
      {"orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"odd\"", true, true, true},
      {"orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"even\"", true, true, false},
  };
  for (const Shape& shape : shapes) {
    for (const bool infinite : {false, true}) {
      SCOPED_TRACE(std::string(shape.orientation) + (infinite ? " infinite" : ""));
      // Finite: 5 x 4 cells from (0, 0). Infinite: cells from (-3, -3) to (1, 0), in one 8 x 8
      // chunk at (-4, -4) whose other cells are empty.
      const int left = infinite ? -3 : 0, top = infinite ? -3 : 0, width = 5, height = 4;
      const int mapHeight = 4;  // what an isometric map's origin counts from
      auto gidOf = [&](int c, int r) { return static_cast<uint32_t>(1 + (r - top) * width + (c - left)); };
      std::string data;
      std::string objects;
      if (infinite) {
        std::vector<uint32_t> cells;
        for (int r = -4; r < 4; ++r)
          for (int c = -4; c < 4; ++c)
            cells.push_back(c >= left && c < left + width && r >= top && r < top + height ? gidOf(c, r) : 0);
        data = "<chunk x=\"-4\" y=\"-4\" width=\"8\" height=\"8\">" + tiledfixture::Csv(cells) + "</chunk>";
      } else {
        std::vector<uint32_t> cells;
        for (int r = 0; r < height; ++r)
          for (int c = 0; c < width; ++c) cells.push_back(gidOf(c, r));
        data = tiledfixture::Csv(cells);
      }
      // A point object on each cell's centre, and an image layer at the first cell's.
      for (int r = top; r < top + height; ++r) {
        for (int c = left; c < left + width; ++c) {
          double x = 0, y = 0;
          Centre(shape, c, r, mapHeight, x, y);
          if (!shape.staggered) x = (c + 0.5) * kTh, y = (r + 0.5) * kTh;  // isometric objects count tile heights
          objects += "<object id=\"" + std::to_string(gidOf(c, r)) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                     std::to_string(y) + "\"><point/></object>";
          // And a polygon around the cell's diamond as drawn: along the grid's axes from its top
          // corner on isometric maps, in screen pixels about its centre on staggered ones.
          const std::string around = shape.staggered ? "0,-16 32,0 0,16 -32,0" : "-16,-16 16,-16 16,16 -16,16";
          objects += "<object id=\"" + std::to_string(kOutlines + gidOf(c, r)) + "\" x=\"" + std::to_string(x) +
                     "\" y=\"" + std::to_string(y) + "\"><polygon points=\"" + around + "\"/></object>";
        }
      }
      double imageX = 0, imageY = 0;
      Centre(shape, left, top, mapHeight, imageX, imageY);
      const std::string text = std::string("<map ") + shape.orientation + " width=\"" + std::to_string(width) +
                               "\" height=\"" + std::to_string(mapHeight) +
                               "\" tilewidth=\"64\" tileheight=\"32\" infinite=\"" + (infinite ? "1" : "0") +
                               "\"><layer name=\"ground\" width=\"" + std::to_string(width) + "\" height=\"" +
                               std::to_string(height) + "\"><data encoding=\"csv\">" + data +
                               "</data></layer><objectgroup name=\"points\">" + objects +
                               "</objectgroup><imagelayer name=\"mark\" offsetx=\"" + std::to_string(imageX) +
                               "\" offsety=\"" + std::to_string(imageY) + "\"/></map>";
      tiled::Map map;
      std::string error;
      ASSERT_TRUE(tiled::ParseTmx("grid.tmx", reinterpret_cast<const uint8_t*>(text.data()), text.size(), map, error))
          << error;
      ASSERT_EQ(map.orientation, "isometric");
      ASSERT_FALSE(map.infinite);
      ASSERT_EQ(map.layers.size(), 3u);
      const tiled::Layer& ground = map.layers[0];
      ASSERT_EQ(ground.gids.size(), static_cast<size_t>(map.width) * static_cast<size_t>(map.height));
      // Each point object now lies on the centre of the diamond-grid cell holding its tile.
      int found = 0;
      int outlines = 0;
      for (const tiled::Object& object : map.layers[1].objects) {
        if (object.shape == tiled::ObjectShape::Polygon) {
          // Each polygon covers exactly the cell holding its tile.
          std::vector<uint32_t> covered;
          uint64_t work = tiled::kMaxCoverWork;
          EXPECT_EQ(tiled::CoverShape(object, {map.width, map.height, 64, 32}, work, [&](int32_t x, int32_t y) {
                      covered.push_back(ground.gids[static_cast<size_t>(y * map.width + x)]);
                    }),
                    tiled::Cover::Done);
          EXPECT_EQ(covered, std::vector<uint32_t>{static_cast<uint32_t>(object.id - kOutlines)}) << object.id;
          ++outlines;
          continue;
        }
        const double fx = object.x / kTh - 0.5;
        const double fy = object.y / kTh - 0.5;
        const int x = static_cast<int>(std::lround(fx));
        const int y = static_cast<int>(std::lround(fy));
        EXPECT_NEAR(fx, x, 1e-9) << object.id;
        EXPECT_NEAR(fy, y, 1e-9) << object.id;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < map.width && y < map.height) << object.id;
        EXPECT_EQ(ground.gids[static_cast<size_t>(y * map.width + x)], static_cast<uint32_t>(object.id));
        EXPECT_TRUE(map.OnMap(x, y)) << object.id;
        ++found;
      }
      EXPECT_EQ(found, width * height);
      EXPECT_EQ(outlines, width * height);
      // Cells of the grid that hold no tile are off the map, the others on it.
      int onMap = 0;
      for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) onMap += map.OnMap(x, y) ? 1 : 0;
      EXPECT_EQ(onMap, width * height);
      // The image layer still sits on the first cell's centre: (x - y + height) * tw / 2,
      // (x + y + 1) * th / 2 of the cell holding its tile.
      const auto first = std::find(ground.gids.begin(), ground.gids.end(), gidOf(left, top)) - ground.gids.begin();
      const int fx = static_cast<int>(first % map.width), fy = static_cast<int>(first / map.width);
      EXPECT_DOUBLE_EQ(map.layers[2].offsetX, (fx - fy + map.height) * kTw / 2);
      EXPECT_DOUBLE_EQ(map.layers[2].offsetY, (fx + fy + 1) * kTh / 2);
    }
  }
}

}  // namespace
