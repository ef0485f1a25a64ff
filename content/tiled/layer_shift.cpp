#include "content/tiled/layer_shift.h"

#include <cmath>

namespace tiled {

CellShift LayerCellShift(const Map& map, const Layer& layer) {
  CellShift shift;
  if (map.tileWidth <= 0 || map.tileHeight <= 0 || !std::isfinite(layer.offsetX) || !std::isfinite(layer.offsetY))
    return shift;
  const double halfW = map.tileWidth / 2.0;
  const double halfH = map.tileHeight / 2.0;
  // Screen (u, v) is grid (u / tileWidth + v / tileHeight, v / tileHeight - u / tileWidth).
  const double cellX = layer.offsetX / map.tileWidth + layer.offsetY / map.tileHeight;
  const double cellY = layer.offsetY / map.tileHeight - layer.offsetX / map.tileWidth;
  // Half a cell rounds towards the layer's own cell: an offset of half a level is no level.
  const auto nearest = [](double value) {
    const double r = std::round(value);
    return std::fabs(value - r) == 0.5 ? std::trunc(value) : r;
  };
  const double dx = nearest(cellX);
  const double dy = nearest(cellY);
  // Offsets are checked to be at most 100000 pixels before conversion: these fit.
  if (!(std::fabs(dx) < 1e6 && std::fabs(dy) < 1e6)) return shift;
  shift.dx = static_cast<int32_t>(dx);
  shift.dy = static_cast<int32_t>(dy);
  shift.restX = layer.offsetX - (dx - dy) * halfW;
  shift.restY = layer.offsetY - (dx + dy) * halfH;
  shift.whole = std::fabs(shift.restX) < 0.5 && std::fabs(shift.restY) < 0.5;
  return shift;
}

}  // namespace tiled
