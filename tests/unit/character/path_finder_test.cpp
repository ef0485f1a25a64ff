#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <list>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "character/map_refs.h"
#include "character/path_finder.h"
#include "map/map.h"
#include "tests/unit/map/map_test_support.h"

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
    map_.SetCamera(MapCamera{10, 10, 0, 0});
    PathFinder finder;
    EXPECT_EQ(StepsOf(finder.FindPath(10, 10, c.tx, c.ty)), c.expected);
  }
}

TEST_F(PathFinderTest, RepeatedRequestIsAnsweredAtOnceWithoutTouchingTheTiles) {
  Open(30, 30);
  map_.SetCamera(MapCamera{10, 10, 0, 0});
  EXPECT_EQ(Find(10, 10, 13, 10), (Steps{0, 0, 0}));
  map_.TileAt(11, 10).pathCost = 123.0f;
  map_.TileAt(11, 10).pathVisited = 9;
  EXPECT_EQ(Find(10, 10, 13, 10), std::nullopt);
  EXPECT_EQ(map_.TileAt(11, 10).pathCost, 123.0f);
  EXPECT_EQ(map_.TileAt(11, 10).pathVisited, 9);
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
  map_.SetCamera(MapCamera{50, 50, 0, 0});
  EXPECT_EQ(Find(50, 50, 71, 50), std::nullopt);
  EXPECT_EQ(finder_.windowMinX, 30);
  EXPECT_EQ(finder_.windowMaxX, 70);
  EXPECT_EQ(finder_.lastTargetX, 0);
  // The same request once the window has moved is searched.
  map_.SetCamera(MapCamera{51, 50, 0, 0});
  EXPECT_EQ(Find(50, 50, 71, 50), (Steps(21, 0)));
  for (auto [tx, ty] : Tiles{{31, 29}, {72, 60}, {60, 72}, {-1, 50}})
    EXPECT_EQ(Find(50, 50, tx, ty), std::nullopt) << tx << ", " << ty;
}

TEST_F(PathFinderTest, StartOutsideTheWindowIsAcceptedButFindsNothing) {
  Open(100, 100);
  map_.SetCamera(MapCamera{50, 50, 0, 0});
  EXPECT_EQ(Find(75, 50, 60, 50), std::nullopt);
  EXPECT_EQ(finder_.lastStartX, 75);
  EXPECT_EQ(finder_.lastTargetX, 60);
  // Counted as accepted: repeating it yields none at once, even from a window that now holds
  // the start.
  map_.SetCamera(MapCamera{70, 50, 0, 0});
  EXPECT_EQ(Find(75, 50, 60, 50), std::nullopt);
  EXPECT_EQ(Find(75, 50, 61, 50), (Steps(14, 4)));
}

// The window is clamped to the grid in the order minX, minY, maxX, maxY; on a small map it
// is the whole grid and nothing outside it is touched (the sanitizers watch the tiles).
TEST_F(PathFinderTest, MapSmallerThanTheWindow) {
  Open(5, 4, {{1, 0}, {1, 1}, {1, 2}});
  map_.SetCamera(MapCamera{2, 2, 0, 0});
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
  map_.SetCamera(MapCamera{12, -30, 0, 0});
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

namespace {

// The search written out step by step with a linked-list queue and float tile reads, kept
// only to compare the path finder against.
struct ReferenceResult {
  std::optional<Steps> steps;
  int32_t level = 0;
};
ReferenceResult ReferenceSearch(Map& map, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  const int32_t dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  auto clamp = [](int32_t v, int32_t size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); };
  const int32_t minX = clamp(map.Camera().x - 20, map.Width()), minY = clamp(map.Camera().y - 20, map.Height());
  const int32_t maxX = clamp(map.Camera().x + 20, map.Width()), maxY = clamp(map.Camera().y + 20, map.Height());
  ReferenceResult result;
  if (tx < minX || ty < minY || tx > maxX || ty > maxY) return result;
  auto inside = [&](int32_t x, int32_t y) { return x >= minX && x <= maxX && y >= minY && y <= maxY; };
  for (int32_t y = minY; y <= maxY; ++y)
    for (int32_t x = minX; x <= maxX; ++x) {
      map.TileAt(x, y).pathCost = -1.0f;
      map.TileAt(x, y).pathVisited = 0;
    }
  map.TileAt(sx, sy).pathCost = 0.0f;
  std::list<std::pair<int32_t, int32_t>> queue{{sx, sy}};
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    if (map.TileAt(x, y).pathCost != static_cast<float>(result.level)) ++result.level;
    for (int32_t d = 0; d < 8; ++d) {
      const int32_t nx = x - dx[d], ny = y - dy[d];
      if (!inside(nx, ny) || map.TileAt(nx, ny).pathCost != -1.0f || map.TileAt(nx, ny).blocked != 0) continue;
      map.TileAt(nx, ny).pathCost = static_cast<float>(result.level + 1);
      queue.push_back({nx, ny});
    }
  }
  for (int32_t y = minY; y <= maxY; ++y)
    for (int32_t x = minX; x <= maxX; ++x) {
      Tile& t = map.TileAt(x, y);
      if (t.pathCost == -1.0f) continue;
      const double distance = std::sqrt(static_cast<double>((x - sx) * (x - sx) + (y - sy) * (y - sy)));
      t.pathCost = static_cast<float>(static_cast<double>(t.pathCost) + static_cast<double>(0.01f) * distance);
    }
  Steps steps;
  int32_t cx = tx, cy = ty;
  for (;;) {
    map.TileAt(cx, cy).pathVisited = 1;
    int32_t best = -1;
    for (int32_t d = 0; d < 8; ++d) {
      const int32_t nx = cx - dx[d], ny = cy - dy[d];
      if (!inside(nx, ny) || map.TileAt(nx, ny).pathCost == -1.0f || map.TileAt(nx, ny).pathVisited != 0) continue;
      if (best < 0 || map.TileAt(nx, ny).pathCost < map.TileAt(cx - dx[best], cy - dy[best]).pathCost) best = d;
    }
    if (best < 0) return result;
    steps.insert(steps.begin(), best);
    cx -= dx[best];
    cy -= dy[best];
    if (cx == sx && cy == sy) {
      result.steps = steps;
      return result;
    }
  }
}

// Random grids, walls and requests: the same path, the same wave level and the same scratch
// values in every tile as the search written out literally.
TEST(PathFinderRandomTest, SameAsTheLiteralSearch) {
  std::mt19937 random(2024);
  auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
  for (int32_t round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const uint16_t width = static_cast<uint16_t>(pick(1, 70)), height = static_cast<uint16_t>(pick(1, 70));
    const int32_t density = pick(0, 45);
    Map fast, reference;
    for (Map* map : {&fast, &reference}) MakeGrid(*map, width, height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        fast.TileAt(x, y).blocked = reference.TileAt(x, y).blocked = pick(0, 99) < density ? 1 : 0;
    const int32_t sx = pick(0, width - 1), sy = pick(0, height - 1);
    // The camera on the start, as for the player, or anywhere near it.
    const bool onStart = pick(0, 2) != 0;
    const int32_t cameraX = onStart ? sx : pick(-5, width + 5);
    const int32_t cameraY = onStart ? sy : pick(-5, height + 5);
    for (Map* map : {&fast, &reference}) map->SetCamera(MapCamera{cameraX, cameraY, 0, 0});
    const int32_t tx = pick(-3, width + 2), ty = pick(-3, height + 2);
    g_pathMap = &fast;
    PathFinder finder;
    const std::optional<Steps> found = StepsOf(finder.FindPath(sx, sy, tx, ty));
    const ReferenceResult expected = ReferenceSearch(reference, sx, sy, tx, ty);
    ASSERT_EQ(found, expected.steps) << "start (" << sx << ", " << sy << ") target (" << tx << ", " << ty << ")";
    if (tx == sx && ty == sy) continue;  // the literal search above does not stop there
    if (tx < finder.windowMinX || tx > finder.windowMaxX || ty < finder.windowMinY || ty > finder.windowMaxY) continue;
    SCOPED_TRACE(testing::Message() << "size " << width << "x" << height << " camera " << fast.Camera().x << "," << fast.Camera().y << " start " << sx << "," << sy << " target " << tx << "," << ty);
    EXPECT_EQ(finder.level, expected.level);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        ASSERT_EQ(std::bit_cast<uint32_t>(fast.TileAt(x, y).pathCost), std::bit_cast<uint32_t>(reference.TileAt(x, y).pathCost))
            << x << ", " << y;
        ASSERT_EQ(fast.TileAt(x, y).pathVisited, reference.TileAt(x, y).pathVisited) << x << ", " << y;
      }
  }
}

}  // namespace
