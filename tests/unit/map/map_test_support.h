// Maps built in memory for the map and character suites: a grid of free tiles, some blocked.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "map/map.h"

inline void MakeGrid(Map& map, uint16_t width, uint16_t height,
                     const std::vector<std::pair<int32_t, int32_t>>& blocked = {}) {
  map.ResetGrid(width, height);
  for (auto [x, y] : blocked) map.TileAt(x, y).blocked = 1;
}
