// PathFinder::FindPath on a full 41 x 41 window, open, as a maze and with both targets walled
// in (unreachable), beside a plain breadth-first search over the same window with a vector
// queue: the floor for this work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "character/direction.h"
#include "character/map_refs.h"
#include "character/path_finder.h"
#include "map/map.h"

namespace {

constexpr int32_t kSize = 100;
constexpr int32_t kCentre = 50;
constexpr int32_t kRadius = 20;

// Serpentine walls across the window, each with one gap at alternating ends.
bool MazeWall(int32_t x, int32_t y) {
  if ((y - kCentre) % 4 != 2 && (y - kCentre) % 4 != -2) return false;
  const bool gapAtRight = ((y - kCentre + 40) / 4) % 2 == 0;
  return gapAtRight ? x < kCentre + kRadius - 1 : x > kCentre - kRadius + 1;
}

enum class Layout { kOpen, kMaze, kUnreachable };

const std::pair<int32_t, int32_t> kTargets[2] = {{kCentre + 19, kCentre + 19}, {kCentre - 19, kCentre + 17}};

// A ring of blocked tiles around each target.
bool AroundTarget(int32_t x, int32_t y) {
  for (auto [tx, ty] : kTargets) {
    const int32_t dx = x - tx, dy = y - ty;
    if (std::max(std::abs(dx), std::abs(dy)) == 1) return true;
  }
  return false;
}

void Build(Map& map, Layout layout) {
  map.ResetGrid(kSize, kSize);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x)
      map.TileAt(x, y).blocked = (layout == Layout::kMaze && MazeWall(x, y)) ||
                                 (layout == Layout::kUnreachable && AroundTarget(x, y));
  map.SetCamera(MapCamera{kCentre, kCentre, 0, 0});
}

// The targets alternate so that the repeat rule never answers for free.
void BM_FindPath(benchmark::State& state, Layout layout) {
  Map map;
  Build(map, layout);
  g_pathMap = &map;
  PathFinder finder;
  int64_t steps = 0;
  int32_t i = 0;
  for (auto _ : state) {
    auto [tx, ty] = kTargets[i++ & 1];
    std::unique_ptr<Path> path = finder.FindPath(kCentre, kCentre, tx, ty);
    if (path) steps += path->Count();
    benchmark::DoNotOptimize(path);
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}

// Breadth-first search over the same window with a vector queue and a distance array, then
// a walk back along decreasing distances.
std::vector<Direction> PlainBfs(const Map& map, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  const int32_t minX = sx - kRadius, minY = sy - kRadius, side = 2 * kRadius + 1;
  std::vector<int32_t> distance(static_cast<size_t>(side * side), -1);
  std::vector<std::pair<int32_t, int32_t>> queue;
  queue.reserve(static_cast<size_t>(side * side));
  auto index = [&](int32_t x, int32_t y) { return static_cast<size_t>((y - minY) * side + (x - minX)); };
  auto inside = [&](int32_t x, int32_t y) {
    return x >= minX && y >= minY && x < minX + side && y < minY + side;
  };
  distance[index(sx, sy)] = 0;
  queue.push_back({sx, sy});
  for (size_t head = 0; head < queue.size(); ++head) {
    auto [x, y] = queue[head];
    for (int32_t d = 0; d < 8; ++d) {
      int32_t nx = x + kDirectionDx[d], ny = y + kDirectionDy[d];
      if (!inside(nx, ny) || distance[index(nx, ny)] != -1 || map.TileAt(nx, ny).blocked) continue;
      distance[index(nx, ny)] = distance[index(x, y)] + 1;
      queue.push_back({nx, ny});
    }
  }
  std::vector<Direction> path;
  if (distance[index(tx, ty)] < 0) return path;
  int32_t x = tx, y = ty;
  while (x != sx || y != sy) {
    for (int32_t d = 0; d < 8; ++d) {
      int32_t px = x - kDirectionDx[d], py = y - kDirectionDy[d];
      if (inside(px, py) && distance[index(px, py)] == distance[index(x, y)] - 1) {
        path.push_back(d);
        x = px;
        y = py;
        break;
      }
    }
  }
  return path;
}

void BM_PlainBfs(benchmark::State& state, Layout layout) {
  Map map;
  Build(map, layout);
  int64_t steps = 0;
  int32_t i = 0;
  for (auto _ : state) {
    auto [tx, ty] = kTargets[i++ & 1];
    std::vector<Direction> path = PlainBfs(map, kCentre, kCentre, tx, ty);
    steps += static_cast<int64_t>(path.size());
    benchmark::DoNotOptimize(path);
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_FindPath, open, Layout::kOpen);
BENCHMARK_CAPTURE(BM_PlainBfs, open, Layout::kOpen);
BENCHMARK_CAPTURE(BM_FindPath, maze, Layout::kMaze);
BENCHMARK_CAPTURE(BM_PlainBfs, maze, Layout::kMaze);
BENCHMARK_CAPTURE(BM_FindPath, unreachable, Layout::kUnreachable);
BENCHMARK_CAPTURE(BM_PlainBfs, unreachable, Layout::kUnreachable);

}  // namespace
