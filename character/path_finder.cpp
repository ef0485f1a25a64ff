#include "character/path_finder.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "character/map_refs.h"
#include "map/map.h"

namespace {

struct QueueEntry {
  int32_t x;
  int32_t y;
  float cost;  // the tile's pathCost, set when it was queued
};

constexpr float kUnreached = -1.0f;
// Orders tiles of one wave level by straight-line distance to the start; below one step even
// across the whole window.
constexpr float kDistanceBias = 0.01f;

// Compared by bit pattern: -1 has exactly one, and no other value (not even a NaN) shares it,
// so this is the float comparison without its unordered-case branch.
bool Unreached(float cost) {
  // memcpy rather than std::bit_cast, which older standard libraries (libc++ 13) lack.
  uint32_t bits;
  uint32_t unreached;
  std::memcpy(&bits, &cost, sizeof bits);
  std::memcpy(&unreached, &kUnreached, sizeof unreached);
  return bits == unreached;
}

// sqrt(dx * dx + dy * dy) for the offsets a window can hold, computed once with the same
// double arithmetic as for larger offsets.
constexpr int32_t kTableReach = 40;
const std::array<double, (kTableReach + 1) * (kTableReach + 1)>& DistanceTable() {
  static const auto table = [] {
    std::array<double, (kTableReach + 1) * (kTableReach + 1)> distances{};
    for (int32_t dy = 0; dy <= kTableReach; ++dy)
      for (int32_t dx = 0; dx <= kTableReach; ++dx)
        distances[static_cast<size_t>(dy * (kTableReach + 1) + dx)] =
            std::sqrt(static_cast<double>(dx * dx + dy * dy));
    return distances;
  }();
  return table;
}

double Distance(int64_t dx, int64_t dy) {
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  if (dx <= kTableReach && dy <= kTableReach)
    return DistanceTable()[static_cast<size_t>(dy * (kTableReach + 1) + dx)];
  // 64-bit: a start far outside the window on a large grid must not overflow.
  return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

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
  const int32_t width = map.Width();
  const int32_t height = map.Height();
  const MapCamera& camera = map.Camera();
  windowMinX = ClampToGrid(camera.x - radius, width);
  windowMinY = ClampToGrid(camera.y - radius, height);
  windowMaxX = ClampToGrid(camera.x + radius, width);
  windowMaxY = ClampToGrid(camera.y + radius, height);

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
  // First in, first out, and each tile enters at most once: an array of one window's tiles
  // (plus the start, which may lie outside it) read from the front is the whole queue, with
  // one allocation per search. Each entry carries the cost it was given, which its tile keeps
  // for the whole wave.
  const size_t windowTiles = static_cast<size_t>(windowMaxX - windowMinX + 1) *
                             static_cast<size_t>(windowMaxY - windowMinY + 1);
  // Left uninitialised, as make_unique_for_overwrite would (which libc++ 13 lacks).
  std::unique_ptr<QueueEntry[]> queue(new QueueEntry[windowTiles + 1]);
  size_t tail = 0;

  auto tile = [&map](int32_t x, int32_t y) -> Tile& { return map.TileAt(x, y); };

  for (int32_t y = windowMinY; y <= windowMaxY; ++y) {
    Tile* row = map.Row(y);
    for (int32_t x = windowMinX; x <= windowMaxX; ++x) {
      row[x].pathCost = kUnreached;
      row[x].pathVisited = 0;
    }
  }

  // Callers pass their own tile, but a start off the grid must not be written to.
  if (startX < 0 || startX >= width || startY < 0 || startY >= height) return nullptr;
  tile(startX, startY).pathCost = 0.0f;
  queue[tail++] = {startX, startY, 0.0f};

  // Locals, so that the byte stores into the tiles do not make the compiler reload them.
  const int32_t minX = windowMinX, minY = windowMinY, maxX = windowMaxX, maxY = windowMaxY;
  int32_t currentLevel = 0;
  for (size_t head = 0; head < tail; ++head) {
    const QueueEntry current = queue[head];
    if (current.cost != static_cast<float>(currentLevel)) ++currentLevel;
    const float nextCost = static_cast<float>(currentLevel + 1);
    const int32_t x = current.x;
    const int32_t y = current.y;
    auto reach = [&](Tile& neighbour, int32_t nx, int32_t ny) {
      if (!Unreached(neighbour.pathCost) || neighbour.blocked != 0) return;
      neighbour.pathCost = nextCost;
      queue[tail++] = {nx, ny, nextCost};
    };
    if (x > minX && x < maxX && y > minY && y < maxY) {
      // Away from the window's edge every neighbour lies inside: the eight of the direction
      // table, (x - dx, y - dy), in its order, without the window tests.
      Tile* below = map.Row(y - 1);
      Tile* middle = map.Row(y);
      Tile* above = map.Row(y + 1);
      reach(middle[x - 1], x - 1, y);
      reach(below[x - 1], x - 1, y - 1);
      reach(below[x], x, y - 1);
      reach(below[x + 1], x + 1, y - 1);
      reach(middle[x + 1], x + 1, y);
      reach(above[x + 1], x + 1, y + 1);
      reach(above[x], x, y + 1);
      reach(above[x - 1], x - 1, y + 1);
      continue;
    }
    for (int32_t d = 0; d < 8; ++d) {
      const int32_t nx = x - kDirectionDx[d];
      const int32_t ny = y - kDirectionDy[d];
      if (nx < minX || nx > maxX || ny < minY || ny > maxY) continue;
      reach(map.Row(ny)[nx], nx, ny);
    }
  }
  level = currentLevel;

  for (int32_t y = minY; y <= maxY; ++y) {
    Tile* row = map.Row(y);
    const int64_t dy = static_cast<int64_t>(y) - startY;
    for (int32_t x = minX; x <= maxX; ++x) {
      Tile& reached = row[x];
      if (Unreached(reached.pathCost)) continue;
      const double distance = Distance(static_cast<int64_t>(x) - startX, dy);
      reached.pathCost = static_cast<float>(static_cast<double>(reached.pathCost) +
                                            static_cast<double>(kDistanceBias) * distance);
    }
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
      if (Unreached(candidate.pathCost) || candidate.pathVisited != 0) continue;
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
