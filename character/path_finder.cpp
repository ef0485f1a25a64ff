#include "character/path_finder.h"

#include <cmath>
#include <list>

#include "character/map_refs.h"
#include "map/map.h"

namespace {

struct TilePosition {
  int32_t x;
  int32_t y;
};

constexpr float kUnreached = -1.0f;
// Orders tiles of one wave level by straight-line distance to the start; below one step even
// across the whole window.
constexpr float kDistanceBias = 0.01f;

int32_t ClampToGrid(int32_t value, int32_t size) {
  if (value < 0) value = 0;
  if (value >= size) value = size - 1;
  return value;
}

}  // namespace

std::unique_ptr<Path> PathFinder::FindPath(int32_t startX, int32_t startY, int32_t targetX,
                                           int32_t targetY) {
  // The mouse repeats its request on every move while the button is held: answer it free.
  if (startX == lastStartX && startY == lastStartY && targetX == lastTargetX &&
      targetY == lastTargetY)
    return nullptr;

  Map& map = *g_pathMap;
  const int32_t width = map.width;
  const int32_t height = map.height;
  windowMinX = ClampToGrid(map.cameraX - radius, width);
  windowMinY = ClampToGrid(map.cameraY - radius, height);
  windowMaxX = ClampToGrid(map.cameraX + radius, width);
  windowMaxY = ClampToGrid(map.cameraY + radius, height);

  if (targetX < windowMinX || targetY < windowMinY || targetX > windowMaxX ||
      targetY > windowMaxY)
    return nullptr;
  // A grid without tiles clamps its window to -1, which no tile backs.
  if (width == 0 || height == 0) return nullptr;

  lastStartX = startX;
  lastStartY = startY;
  lastTargetX = targetX;
  lastTargetY = targetY;
  level = 0;
  std::list<TilePosition> queue;

  auto tile = [&map](int32_t x, int32_t y) -> Tile& {
    return map.tiles[static_cast<size_t>(y)][static_cast<size_t>(x)];
  };

  for (int32_t y = windowMinY; y <= windowMaxY; ++y)
    for (int32_t x = windowMinX; x <= windowMaxX; ++x) {
      tile(x, y).pathCost = kUnreached;
      tile(x, y).pathVisited = 0;
    }

  // Callers pass their own tile, but a start off the grid must not be written to.
  if (startX < 0 || startX >= width || startY < 0 || startY >= height) return nullptr;
  tile(startX, startY).pathCost = 0.0f;
  queue.push_back({startX, startY});

  while (!queue.empty()) {
    TilePosition current = queue.front();
    queue.pop_front();
    if (tile(current.x, current.y).pathCost != static_cast<float>(level)) ++level;
    for (int32_t d = 0; d < 8; ++d) {
      int32_t nx = current.x - kDirectionDx[d];
      int32_t ny = current.y - kDirectionDy[d];
      if (!InWindow(nx, ny)) continue;
      Tile& neighbour = tile(nx, ny);
      if (neighbour.pathCost != kUnreached || neighbour.blocked != 0) continue;
      neighbour.pathCost = static_cast<float>(level + 1);
      queue.push_back({nx, ny});
    }
  }

  for (int32_t y = windowMinY; y <= windowMaxY; ++y)
    for (int32_t x = windowMinX; x <= windowMaxX; ++x) {
      Tile& reached = tile(x, y);
      if (reached.pathCost == kUnreached) continue;
      int32_t dx = x - startX;
      int32_t dy = y - startY;
      double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      reached.pathCost = static_cast<float>(static_cast<double>(reached.pathCost) +
                                            static_cast<double>(kDistanceBias) * distance);
    }

  // Greedy walk back from the target, always onto the cheapest neighbour not yet stood on.
  auto path = std::make_unique<Path>();
  int32_t cx = targetX;
  int32_t cy = targetY;
  for (;;) {
    tile(cx, cy).pathVisited = 1;
    int32_t bestDirection = -1;
    float bestCost = 0.0f;
    for (int32_t d = 0; d < 8; ++d) {
      int32_t nx = cx - kDirectionDx[d];
      int32_t ny = cy - kDirectionDy[d];
      if (!InWindow(nx, ny)) continue;
      const Tile& candidate = tile(nx, ny);
      if (candidate.pathCost == kUnreached || candidate.pathVisited != 0) continue;
      if (bestDirection < 0 || candidate.pathCost < bestCost) {
        bestDirection = d;
        bestCost = candidate.pathCost;
      }
    }
    if (bestDirection < 0) return nullptr;
    path->PushFront(bestDirection);
    cx -= kDirectionDx[bestDirection];
    cy -= kDirectionDy[bestDirection];
    if (cx == startX && cy == startY) return path;
  }
}
