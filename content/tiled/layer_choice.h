// The layers a user names when converting: hidden ones (not drawn; their marks still count, as
// those of layers hidden in Tiled do) and collision ones (marks only, never drawn: a tile
// layer's tiles block their cells, an object layer's shapes and tile objects block what they
// cover, whatever the blocking rules say).
#pragma once

#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"

namespace tiled {

// A name matches every layer of that name, ignoring case, as Tiled's own tmxrasterizer
// matches its --hide-layer. Groups are flattened as the map is read, so a group's name matches
// nothing: name the layers in it. False with `error` naming the option and the name when no
// layer has it (a mistyped name would otherwise change nothing, silently).
bool ChooseLayers(Map& map, const std::vector<std::string>& hide, const std::vector<std::string>& collision,
                  std::string& error);

}  // namespace tiled
