#include "content/tiled/convert/start_cover.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "content/tiled/map_converter.h"

namespace tiled::convert {

namespace {

// ceil(a / b) for b > 0.
int64_t CeilDiv(double a, int64_t b) { return static_cast<int64_t>(std::ceil(a / static_cast<double>(b))); }

}  // namespace

std::vector<uint8_t> CoveredCells(const Map& map, const Shift& shift, const Scenery& scenery, Pictures& pictures) {
  std::vector<uint8_t> covered(static_cast<size_t>(map.width) * static_cast<size_t>(map.height), 0);
  // Each action's first frame, by sprite id, name and key.
  std::map<std::tuple<int32_t, std::string, int32_t>, const FrameRequest*> firstFrames;
  for (const auto& [request, ref] : scenery.frames.actions)
    firstFrames[{kFirstTilesetSpriteId + static_cast<int32_t>(request.tileset), ref.name, ref.key}] = &request;
  for (const auto& [animation, ref] : scenery.frames.animations)
    firstFrames[{kFirstTilesetSpriteId + static_cast<int32_t>(animation.frames.front().tileset), ref.name, ref.key}] =
        &animation.frames.front();
  for (const Placed& placed : scenery.placed) {
    const MapFileDynamic& object = placed.object;
    const auto found = firstFrames.find({object.spriteId, object.actionName, object.directionKey});
    if (found == firstFrames.end()) continue;
    const FrameRequest& request = *found->second;
    std::string ignored;
    const content::RgbaImage* image = pictures.Tile(request.tileset, request.localId, ignored);
    if (image == nullptr) continue;
    // The frame's rectangle around the object's drawing point, with the figure's box added.
    const double ox = (int64_t{object.x} + object.y) * 20.0;
    const double oy = (int64_t{object.x} - object.y) * 10.0;
    const double left = ox + request.left / 256.0 - kFigureHalfWidth;
    const double right = left + image->width * (request.scaleX / 65536.0) + 2 * kFigureHalfWidth;
    const double top = oy + request.top / 256.0;
    const double bottom = top + image->height * (request.scaleY / 65536.0) + kFigureHeight;
    // The drawing points inside: u = x + y and v = x - y of our cells, of the same parity.
    for (int64_t v = CeilDiv(top, 10); v < bottom / 10.0 && v <= CeilDiv(top, 10) + 4096; ++v) {
      for (int64_t u = CeilDiv(left, 20); u < right / 20.0 && u <= CeilDiv(left, 20) + 4096; ++u) {
        if (((u + v) & 1) != 0) continue;
        const int64_t x = (u + v) / 2;
        const int64_t y = (u - v) / 2;
        // Drawn after a figure there: its own cell, or one the depth test puts in front.
        if (!(object.x >= x && object.y <= y)) continue;
        const int64_t tx = x - shift.x;
        const int64_t ty = shift.y - y;
        if (tx < 0 || ty < 0 || tx >= map.width || ty >= map.height) continue;
        covered[static_cast<size_t>(ty) * static_cast<size_t>(map.width) + static_cast<size_t>(tx)] = 1;
      }
    }
  }
  return covered;
}

}  // namespace tiled::convert
