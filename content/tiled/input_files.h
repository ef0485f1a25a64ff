// The files a conversion of a map depends on, for whoever keeps its result and must know when
// it is out of date: the map, its external tilesets and templates, and every picture they name.
#pragma once

#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"

namespace tiled {

// `map.files` followed by the images of its tilesets, their tiles and its image layers, each
// path once, in the order first met. Pictures the conversion leaves unread (a tileset no layer
// uses) are listed too: a change there costs a needless conversion, never a stale one.
std::vector<std::string> InputFiles(const Map& map);

}  // namespace tiled
