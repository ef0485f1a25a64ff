// The first stage of a conversion: what the readers handed over, checked for what the later
// stages rely on, and the scale from Tiled's tiles to ours.
#pragma once

#include <string>

#include "content/tiled/tiled_map.h"

namespace tiled::convert {

// Tiled's pixels to ours, across and down.
struct Scale {
  double x = 1;
  double y = 1;
};

// False with `error` when `map` is not a finite isometric map whose tile size, cells, layer
// offsets and tilesets the conversion can use.
bool AcceptMap(const Map& map, Scale& scale, std::string& error);

}  // namespace tiled::convert
