#include "content/tiled/convert/scenery.h"

#include <algorithm>

#include "content/tiled/map_converter.h"

namespace tiled::convert {

void Place(Scenery& scenery, const FrameRequest& request, int64_t ourX, int64_t ourY, size_t layer, double depth) {
  const ActionRef ref = scenery.frames.Request(request);
  Placed entry;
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
    const int32_t rowP = p.object.x - p.object.y;
    const int32_t rowQ = q.object.x - q.object.y;
    if (rowP != rowQ) return rowP < rowQ;
    return p.layer != q.layer ? p.layer < q.layer : p.depth < q.depth;
  });
}

}  // namespace tiled::convert
