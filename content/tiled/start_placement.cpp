#include "content/tiled/start_placement.h"

#include <algorithm>

#include "fileio/start_tile.h"

namespace tiled {

namespace {

// Four times the squared distance to the centre, in whole numbers.
int64_t CentreDistance(int32_t width, int32_t height, int32_t x, int32_t y) {
  const int64_t dx = 2 * int64_t{x} - (width - 1);
  const int64_t dy = 2 * int64_t{y} - (height - 1);
  return dx * dx + dy * dy;
}

// The nearest cell to the centre within columns [x0, x1] and rows [y0, y1] that `fits`.
bool Nearest(int32_t width, int32_t height, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
             const std::function<bool(int32_t, int32_t)>& fits, StartCell& cell) {
  int64_t best = -1;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const int64_t distance = CentreDistance(width, height, x, y);
      if ((best < 0 || distance < best) && fits(x, y)) {
        best = distance;
        cell.x = x;
        cell.y = y;
      }
    }
  }
  return best >= 0;
}

}  // namespace

StartCell PlaceStart(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& free,
                     const std::function<bool(int32_t, int32_t)>& ground) {
  StartCell cell;
  const int32_t lastX = std::min<int32_t>(kStartTile.x, width - 1);
  const int32_t firstY = std::max<int32_t>(0, height - 1 - kStartTile.y);
  auto standable = [&](int32_t x, int32_t y) { return free(x, y) && ground(x, y); };
  cell.wholeMapOnGrid = cell.onGround = true;
  if (Nearest(width, height, 0, lastX, firstY, height - 1, standable, cell)) return cell;
  cell.onGround = false;
  if (Nearest(width, height, 0, lastX, firstY, height - 1, free, cell)) return cell;
  cell.wholeMapOnGrid = false;
  cell.onGround = true;
  if (Nearest(width, height, 0, width - 1, 0, height - 1, standable, cell)) return cell;
  cell.onGround = false;
  cell.x = width / 2;
  cell.y = height / 2;
  return cell;
}

}  // namespace tiled
