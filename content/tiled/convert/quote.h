// Names from the map and its tilesets as the conversion's messages and notes show them.
#pragma once

#include <string>

namespace tiled::convert {

inline std::string Quote(const std::string& text) { return "\"" + text + "\""; }

}  // namespace tiled::convert
