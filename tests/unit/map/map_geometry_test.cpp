#include <gtest/gtest.h>

#include "map/map.h"
#include "tests/unit/map/map_test_support.h"

namespace {

struct PickCase {
  int32_t cameraX, cameraY, pixelX, pixelY, tileX, tileY;
};

TEST(MapScreenToTile, PicksTheTileWhoseDiamondHoldsThePixel) {
  const PickCase cases[] = {
      {36, 9, 320, 240, 36, 9},  {36, 9, 340, 250, 37, 9},  {36, 9, 340, 230, 36, 10},
      {36, 9, 280, 240, 35, 8},  {36, 9, 329, 244, 36, 9},
      // On diamond edges the floating-point steps decide.
      {36, 9, 330, 245, 36, 9},  {36, 9, 300, 240, 35, 8},  {36, 9, 0, 0, 16, 13},
      {0, 0, 300, 240, 0, 0},    {0, 0, 299, 240, -1, -1},
      // The unsigned pointer positions of a mouse left of or above the window.
      {36, 9, 65535, 240, 1666, 1639},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera (" << c.cameraX << ", " << c.cameraY << ") pixel ("
                                    << c.pixelX << ", " << c.pixelY << ")");
    Map map;
    // The scroll offsets do not enter picking.
    map.SetCamera(MapCamera{c.cameraX, c.cameraY, -13, 7});
    int32_t x = 12345, y = 12345;
    map.ScreenToTile(320, 240, c.pixelX, c.pixelY, &x, &y);
    EXPECT_EQ(x, c.tileX);
    EXPECT_EQ(y, c.tileY);
  }
}

// Away from the edges, the steps agree with the exact formula for every pixel of the window.
TEST(MapScreenToTile, AgreesWithTheExactFormulaInsideDiamonds) {
  Map map;
  map.SetCamera(MapCamera{36, 9, 0, 0});
  for (int32_t py = 0; py < 480; ++py)
    for (int32_t px = 0; px < 640; ++px) {
      const int32_t u = px - 320, v = py - 240;
      const int32_t p = u + 2 * v + 20, q = u - 2 * v + 20;
      if (p % 40 == 0 || q % 40 == 0) continue;  // on an edge
      auto floorDiv = [](int32_t a) { return a >= 0 ? a / 40 : -((-a + 39) / 40); };
      int32_t x = 0, y = 0;
      map.ScreenToTile(320, 240, px, py, &x, &y);
      ASSERT_EQ(x, 36 + floorDiv(p)) << px << ", " << py;
      ASSERT_EQ(y, 9 + floorDiv(q)) << px << ", " << py;
    }
}

TEST(MapIsWalkable, RefusesStepsOffTheGridAndOntoBlockedTiles) {
  Map map;
  MakeGrid(map, 4, 3);
  map.TileAt(2, 1).blocked = 3;
  struct Case {
    int32_t x, y, dx, dy;
    bool walkable;
  } cases[] = {
      {0, 0, -1, 0, false}, {0, 0, 0, -1, false}, {3, 0, 1, 0, false}, {0, 2, 0, 1, false},
      {1, 1, 1, 0, false},  {3, 2, -1, -1, false}, {0, 0, 1, 1, true},  {3, 2, 0, 0, true},
      {2, 2, 1, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.IsWalkable(c.x, c.y, c.dx, c.dy), c.walkable)
        << "(" << c.x << ", " << c.y << ") + (" << c.dx << ", " << c.dy << ")";
}

TEST(MapIsWalkable, NothingIsWalkableOnAnEmptyMap) {
  Map map;
  EXPECT_FALSE(map.IsWalkable(0, 0, 0, 0));
}

}  // namespace
