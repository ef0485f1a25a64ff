#include "content/tiled/convert/scenery.h"

#include <algorithm>

#include "content/tiled/map_converter.h"

namespace tiled::convert {

void Place(Scenery& scenery, const FrameRequest& request, int64_t ourX, int64_t ourY, size_t layer, double depth) {
  PlaceInRow(scenery, request, ourX, ourY, ourX - ourY, layer, depth);
}

void PlaceInRow(Scenery& scenery, const FrameRequest& request, int64_t ourX, int64_t ourY, int64_t row, size_t layer,
                double depth, bool above) {
  const ActionRef ref = scenery.frames.Request(request);
  Placed entry;
  entry.row = row;
  entry.above = above;
  entry.object.x = entry.object.x2 = static_cast<int16_t>(ourX);
  entry.object.y = entry.object.y2 = static_cast<int16_t>(ourY);
  entry.object.spriteId = kFirstTilesetSpriteId + static_cast<int32_t>(request.tileset);
  entry.object.actionName = ref.name;
  entry.object.directionKey = ref.key;
  entry.layer = layer;
  entry.depth = depth;
  scenery.placed.push_back(entry);
}

void SortBackToFront(std::vector<Placed>& placed) {
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& p, const Placed& q) {
    if (p.row != q.row) return p.row < q.row;
    if (p.layer != q.layer) return p.layer < q.layer;
    return p.above != q.above ? q.above : p.depth < q.depth;
  });
}

void BlockUnderRaisedGround(Scenery& scenery, const Shift& shift, Grid& grid) {
  for (const Cell& cell : scenery.underRaised) {
    if (scenery.raised.count(cell) != 0) continue;
    const int64_t x = cell.first + shift.x;
    const int64_t y = shift.y - cell.second;
    if (x < 0 || y < 0 || x >= grid.width || y >= grid.height) continue;
    MapFileTile& tile = grid.tiles[static_cast<size_t>(y) * grid.width + static_cast<size_t>(x)];
    scenery.blockedUnderRaised += tile.blocked == 0 ? 1 : 0;
    tile.blocked = 1;
  }
}

}  // namespace tiled::convert
