/*
 * Turns frame requests into placed dynamic objects, puts them in drawing order and blocks cells
 * under raised ground. Place and PlaceInRow append to the scenery's list; SortBackToFront then
 * reorders such a list, first by row, layer and depth, then within each object layer by which
 * pictures overlap. BlockUnderRaisedGround does not depend on that order: it works on a grid
 * already laid and needs the shift that grid was laid with.
 */
#include "content/tiled/convert/scenery.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <vector>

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
  // BuildSprites numbers the tileset's file with the same sum, so the two must change together.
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
    // At equal row and layer, an object that is not above goes before one that is, whatever their
    // depths.
    return p.above != q.above ? q.above : p.depth < q.depth;
  });
  // Each object layer's places, in the list's order.
  std::map<size_t, std::vector<size_t>> places;
  for (size_t i = 0; i < placed.size(); ++i)
    if (placed[i].objectLayer != SIZE_MAX) places[placed[i].objectLayer].push_back(i);
  for (const auto& entry : places) {
    const std::vector<size_t>& at = entry.second;  // a named reference: lambdas below capture it
    const size_t n = at.size();
    const auto tiledBefore = [&](size_t u, size_t v) {
      const Placed& p = placed[at[u]];
      const Placed& q = placed[at[v]];
      return p.drawKey != q.drawKey ? p.drawKey < q.drawKey : p.listed < q.listed;
    };
    // Overlapping pairs, found by a sweep over the pictures' left edges.
    std::vector<size_t> byLeft(n);
    for (size_t k = 0; k < n; ++k) byLeft[k] = k;
    std::sort(byLeft.begin(), byLeft.end(), [&](size_t u, size_t v) { return placed[at[u]].box[0] < placed[at[v]].box[0]; });
    std::vector<std::vector<size_t>> after(n);
    std::vector<size_t> waitingFor(n, 0);
    // A layer whose pictures pile up beyond this keeps the depth order: its overlaps would cost
    // more than a map's conversion should.
    constexpr size_t kMaxPairs = size_t{1} << 22;
    size_t pairs = 0;
    for (size_t i = 0; i < n && pairs <= kMaxPairs; ++i) {
      const double* a = placed[at[byLeft[i]]].box;
      for (size_t j = i + 1; j < n && pairs <= kMaxPairs; ++j) {
        const double* b = placed[at[byLeft[j]]].box;
        // The pictures are sorted by left edge, so once one starts at or past a's right edge, the
        // rest do too.
        if (b[0] >= a[2]) break;
        ++pairs;
        if (b[1] >= a[3] || a[1] >= b[3]) continue;
        size_t u = byLeft[i], v = byLeft[j];
        // Each link runs from the earlier to the later in Tiled's order, so the links form no
        // cycle and each object becomes ready in the end.
        if (tiledBefore(v, u)) std::swap(u, v);
        after[u].push_back(v);
        ++waitingFor[v];
      }
    }
    // The sweep stopped early and its links are incomplete, so the layer keeps the first sort's
    // order.
    if (pairs > kMaxPairs) continue;
    // The earliest place first among those whose overlaps drawn before them are placed.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> ready;
    for (size_t k = 0; k < n; ++k)
      if (waitingFor[k] == 0) ready.push(k);
    std::vector<Placed> ordered;
    ordered.reserve(n);
    // Say a layer holds places 2, 5 and 9, and only the object at 9 must precede the one at 2.
    // They are taken in the order 5, 9, 2 and fill places 2, 5, 9.
    while (!ready.empty()) {
      const size_t k = ready.top();
      ready.pop();
      ordered.push_back(placed[at[k]]);
      for (size_t v : after[k])
        if (--waitingFor[v] == 0) ready.push(v);
    }
    for (size_t k = 0; k < n; ++k) placed[at[k]] = std::move(ordered[k]);
  }
}

void BlockUnderRaisedGround(Scenery& scenery, const Shift& shift, Grid& grid) {
  for (const Cell& cell : scenery.underRaised) {
    if (scenery.raised.count(cell) != 0) continue;
    const int64_t x = cell.first + shift.x;
    const int64_t y = shift.y - cell.second;
    if (x < 0 || y < 0 || x >= grid.width || y >= grid.height) continue;
    MapFileTile& tile = grid.tiles[static_cast<size_t>(y) * grid.width + static_cast<size_t>(x)];
    // Counted only while still open, so a cell listed twice or blocked before adds nothing more.
    scenery.blockedUnderRaised += tile.blocked == 0 ? 1 : 0;
    tile.blocked = 1;
  }
}

}  // namespace tiled::convert
