#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/map_refs.h"
#include "character/path_finder.h"
#include "map/map.h"
#include "map_test_support.h"

namespace {

using Steps = std::vector<Direction>;
using Tiles = std::vector<std::pair<int32_t, int32_t>>;

std::optional<Steps> StepsOf(const std::unique_ptr<Path>& path) {
  if (!path) return std::nullopt;
  return Steps(path->Steps().begin(), path->Steps().end());
}

class PathFinderTest : public ::testing::Test {
 protected:
  void Open(uint16_t width, uint16_t height, const Tiles& blocked = {}) {
    MakeGrid(map_, width, height, blocked);
    g_pathMap = &map_;
  }
  std::optional<Steps> Find(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
    return StepsOf(finder_.FindPath(sx, sy, tx, ty));
  }
  Map map_;
  PathFinder finder_;
};

// Camera on the start (10, 10) of a 30 x 30 map.
TEST_F(PathFinderTest, ShortestPathsWithTheirTieBreaking) {
  struct Case {
    std::string name;
    Tiles blocked;
    int32_t tx, ty;
    std::optional<Steps> expected;
  };
  const Case cases[] = {
      {"one step x", {}, 11, 10, Steps{0}},
      {"one step diagonal", {}, 11, 11, Steps{1}},
      {"one step y", {}, 10, 11, Steps{2}},
      {"straight line", {}, 13, 10, Steps{0, 0, 0}},
      // The walk back prefers tiles nearer the start, so the diagonal comes last.
      {"diagonal last", {}, 13, 11, Steps{0, 0, 1}},
      // (11, 9) and (11, 11) cost the same; (11, 9) is examined first.
      {"around a blocked tile", {{11, 10}}, 12, 10, Steps{7, 1}},
      {"backwards: the straight step first", {}, 7, 8, Steps{4, 5, 5}},
      {"target is the start", {}, 10, 10, std::nullopt},
      // The wave never enters the target, but the walk back steps onto it.
      {"blocked target", {{12, 10}}, 12, 10, Steps{0, 0}},
      {"free target walled in", {{14, 9}, {15, 9}, {16, 9}, {14, 10}, {16, 10}, {14, 11},
                                 {15, 11}, {16, 11}}, 15, 10, std::nullopt},
      // Only the destination of a diagonal step must be free.
      {"diagonal between two blocked tiles", {{11, 10}, {10, 11}}, 11, 11, Steps{1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(30, 30, c.blocked);
    map_.cameraX = 10;
    map_.cameraY = 10;
    PathFinder finder;
    EXPECT_EQ(StepsOf(finder.FindPath(10, 10, c.tx, c.ty)), c.expected);
  }
}

TEST_F(PathFinderTest, RepeatedRequestIsAnsweredAtOnceWithoutTouchingTheTiles) {
  Open(30, 30);
  map_.cameraX = map_.cameraY = 10;
  EXPECT_EQ(Find(10, 10, 13, 10), (Steps{0, 0, 0}));
  map_.tiles[10][11].pathCost = 123.0f;
  map_.tiles[10][11].pathVisited = 9;
  EXPECT_EQ(Find(10, 10, 13, 10), std::nullopt);
  EXPECT_EQ(map_.tiles[10][11].pathCost, 123.0f);
  EXPECT_EQ(map_.tiles[10][11].pathVisited, 9);
  // Any of the four values changed is searched anew.
  EXPECT_EQ(Find(10, 10, 13, 11), (Steps{0, 0, 1}));
  EXPECT_EQ(Find(11, 10, 13, 11), (Steps{0, 1}));
  EXPECT_EQ(Find(11, 11, 13, 11), (Steps{0, 0}));
  EXPECT_EQ(Find(11, 11, 13, 12), (Steps{0, 1}));
}

TEST_F(PathFinderTest, NewFinderTreatsTheAllZeroRequestAsARepeat) {
  Open(5, 5);
  EXPECT_EQ(Find(0, 0, 0, 0), std::nullopt);
  EXPECT_EQ(finder_.windowMaxX, 0);  // not even the window was computed
  EXPECT_EQ(Find(0, 0, 1, 0), (Steps{0}));
}

TEST_F(PathFinderTest, TargetOutsideTheWindowIsRefusedAndNotRemembered) {
  Open(100, 100);
  map_.cameraX = map_.cameraY = 50;
  EXPECT_EQ(Find(50, 50, 71, 50), std::nullopt);
  EXPECT_EQ(finder_.windowMinX, 30);
  EXPECT_EQ(finder_.windowMaxX, 70);
  EXPECT_EQ(finder_.lastTargetX, 0);
  // The same request once the window has moved is searched.
  map_.cameraX = 51;
  EXPECT_EQ(Find(50, 50, 71, 50), (Steps(21, 0)));
  for (auto [tx, ty] : Tiles{{31, 29}, {72, 60}, {60, 72}, {-1, 50}})
    EXPECT_EQ(Find(50, 50, tx, ty), std::nullopt) << tx << ", " << ty;
}

TEST_F(PathFinderTest, StartOutsideTheWindowIsAcceptedButFindsNothing) {
  Open(100, 100);
  map_.cameraX = map_.cameraY = 50;
  EXPECT_EQ(Find(75, 50, 60, 50), std::nullopt);
  EXPECT_EQ(finder_.lastStartX, 75);
  EXPECT_EQ(finder_.lastTargetX, 60);
  // Counted as accepted: repeating it yields none at once, even from a window that now holds
  // the start.
  map_.cameraX = 70;
  EXPECT_EQ(Find(75, 50, 60, 50), std::nullopt);
  EXPECT_EQ(Find(75, 50, 61, 50), (Steps(14, 4)));
}

// The window is clamped to the grid in the order minX, minY, maxX, maxY; on a small map it
// is the whole grid and nothing outside it is touched (the sanitizers watch the tiles).
TEST_F(PathFinderTest, MapSmallerThanTheWindow) {
  Open(5, 4, {{1, 0}, {1, 1}, {1, 2}});
  map_.cameraX = 2;
  map_.cameraY = 2;
  EXPECT_EQ(Find(0, 0, 2, 0), (Steps{2, 2, 1, 7, 6, 6}));
  EXPECT_EQ(finder_.windowMinX, 0);
  EXPECT_EQ(finder_.windowMinY, 0);
  EXPECT_EQ(finder_.windowMaxX, 4);
  EXPECT_EQ(finder_.windowMaxY, 3);
  EXPECT_EQ(Find(0, 0, 5, 0), std::nullopt);
  EXPECT_EQ(Find(0, 0, 0, 4), std::nullopt);
}

TEST_F(PathFinderTest, CameraOffTheGridClampsTheWindowIntoIt) {
  Open(10, 10);
  map_.cameraX = 12;
  map_.cameraY = -30;
  EXPECT_EQ(Find(9, 0, 6, 0), (Steps{4, 4, 4}));
  EXPECT_EQ(finder_.windowMinX, 0);
  EXPECT_EQ(finder_.windowMaxX, 9);
  EXPECT_EQ(finder_.windowMinY, 0);
  EXPECT_EQ(finder_.windowMaxY, 0);
}

TEST_F(PathFinderTest, EmptyMapFindsNothing) {
  Open(0, 0);
  EXPECT_EQ(Find(0, 0, -1, -1), std::nullopt);
  EXPECT_EQ(Find(0, 0, 1, 1), std::nullopt);
}

}  // namespace
