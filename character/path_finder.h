// Shortest paths in steps over the eight neighbours, inside a window of at most 41 x 41 tiles
// around the camera tile of g_pathMap. The per-tile working values live in the map's own
// tiles, so two searches on one map must never overlap.
#pragma once

#include <cstdint>
#include <memory>

#include "character/path.h"

class PathFinder {
 public:
  // A new Path owned by the caller, or none: for a repeat of the last accepted request, a
  // target or start outside the window, a target equal to the start, or no route.
  std::unique_ptr<Path> FindPath(int32_t startX, int32_t startY, int32_t targetX,
                                 int32_t targetY);

  int32_t lastStartX = 0;
  int32_t lastStartY = 0;
  int32_t lastTargetX = 0;
  int32_t lastTargetY = 0;
  int32_t radius = 20;
  int32_t windowMinX = 0;
  int32_t windowMinY = 0;
  int32_t windowMaxX = 0;
  int32_t windowMaxY = 0;
  int32_t level = 0;

 private:
  bool InWindow(int32_t x, int32_t y) const {
    return x >= windowMinX && x <= windowMaxX && y >= windowMinY && y <= windowMaxY;
  }
};
