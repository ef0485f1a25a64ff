// Height and pieces on their own: where a layer's offset puts its cells, which pictures reach
// above their diamond (pieces of props), and the draw order of overlapping tile objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/png_image.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/layer_shift.h"
#include "content/tiled/standing_tiles.h"

namespace {

using namespace tiled;

TEST(LayerHeight, AnOffsetOfWholeCellsMovesTheLayersCells) {
  struct Case {
    const char* what;
    double offsetX, offsetY;
    int32_t dx, dy;
    bool whole;
    int32_t lift;
  } cases[] = {
      {"none", 0, 0, 0, 0, true, 0},
      {"one level up", 0, -32, -1, -1, true, 1},
      {"two levels up", 0, -64, -2, -2, true, 2},
      {"down a level: no lift", 0, 32, 1, 1, true, 0},
      {"half a cell right and down: one step along x", 32, 16, 1, 0, true, 0},
      {"a tile width right: a step along x and one back along y", 64, 0, 1, -1, true, 0},
      {"half a level up: its own cells", 0, -16, 0, 0, false, 0},
      {"a level and a half up: one level", 0, -48, -1, -1, false, 1},
      {"a level up and a pixel: rounded", 0, -33, -1, -1, false, 1},
      {"a level up and a third of a pixel: whole", 0, -32.3, -1, -1, true, 1},
  };
  Map map;
  map.tileWidth = 64;
  map.tileHeight = 32;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layer layer;
    layer.offsetX = c.offsetX;
    layer.offsetY = c.offsetY;
    const CellShift shift = LayerCellShift(map, layer);
    EXPECT_EQ(shift.dx, c.dx);
    EXPECT_EQ(shift.dy, c.dy);
    EXPECT_EQ(shift.whole, c.whole);
    EXPECT_EQ(shift.Lift(), c.lift);
    // The cells moved and the rest together make the offset: the picture stays where it was.
    EXPECT_DOUBLE_EQ((shift.dx - shift.dy) * 32 + shift.restX, c.offsetX);
    EXPECT_DOUBLE_EQ((shift.dx + shift.dy) * 16 + shift.restY, c.offsetY);
  }
}

content::RgbaImage Picture(int32_t width, int32_t height, bool (*opaque)(int32_t x, int32_t y)) {
  content::RgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (opaque(x, y)) image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3] = 255;
  return image;
}

TEST(LayerHeight, PiecesReachAboveTheirDiamond) {
  const auto diamond = Picture(64, 32, [](int32_t x, int32_t y) {
    return std::abs(x + 0.5 - 32) / 32 + std::abs(y + 0.5 - 16) / 16 <= 1.0;
  });
  const auto rectangle = Picture(64, 32, [](int32_t, int32_t) { return true; });
  const auto lowerHalf = Picture(64, 32, [](int32_t, int32_t y) { return y >= 16; });
  const auto topLeftCorner = Picture(64, 32, [](int32_t x, int32_t y) { return x < 8 && y < 4; });
  struct Case {
    const char* what;
    const content::RgbaImage& image;
    bool flipV;
    double top;  // the image's top from the diamond's centre
    bool upright;
  } cases[] = {
      {"a flat diamond", diamond, false, -16, false},
      {"a grid-sized rectangle: its corners", rectangle, false, -16, true},
      {"its lower half: inside the diamond's lower edges", lowerHalf, false, -16, false},
      {"its lower half flipped up", lowerHalf, true, -16, true},
      {"a corner a few pixels over the edge", topLeftCorner, false, -16, true},
      {"a rectangle lowered by its own height", rectangle, false, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Upright(ReachAboveDiamond(c.image, false, c.flipV, -32, c.top, 64, 32), 32), c.upright);
  }
}

// Two tile objects of one layer, the first in the back row: the sort puts it first; when their
// pictures overlap, Tiled's draw order wins.
TEST(LayerHeight, OverlappingTileObjectsFollowTheLayersDrawOrder) {
  using convert::Placed;
  const auto object = [](int16_t x, int16_t y, double drawKey, size_t listed, double left) {
    Placed placed;
    placed.object.x = placed.object.x2 = x;
    placed.object.y = placed.object.y2 = y;
    placed.row = x - y;
    placed.objectLayer = 1;
    placed.layer = 1;
    placed.drawKey = drawKey;
    placed.listed = listed;
    placed.box[0] = left, placed.box[1] = 0, placed.box[2] = left + 10, placed.box[3] = 10;
    return placed;
  };
  struct Case {
    const char* what;
    double frontKey, backKey;  // the Tiled draw keys of the front and the back object
    double frontLeft;          // the front picture's left edge; the back one's is 0
    bool backFirst;
  } cases[] = {
      {"apart, Tiled drawing the front first", 0, 1, 50, true},
      {"overlapping, Tiled drawing the back first", 1, 0, 5, true},
      {"overlapping, Tiled drawing the front first", 0, 1, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Placed> placed = {object(5, 0, c.frontKey, 0, c.frontLeft), object(4, 0, c.backKey, 1, 0)};
    convert::SortBackToFront(placed);
    EXPECT_EQ(placed[0].object.x == 4, c.backFirst);
  }
}

}  // namespace
