// The image layers stage: a shown image layer's picture, cut into pieces (image_layer.h), as
// static objects, and the pieces as frames of one sprite shared by every image layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/map_writer.h"
#include "content/picture_budget.h"
#include "content/sprite_writer.h"
#include "content/tiled/convert/accept.h"
#include "content/tiled/convert/placement.h"
#include "content/tiled/tiled_map.h"

namespace tiled::convert {

// After the tilesets' sprites.
int32_t ImageLayerSpriteId(const Map& map);

// `layer`'s pieces as static objects at the end of `statics`, each one action "image" of
// `sprite`, whose bytes are taken from `budget` for as long as it is held.
bool AddImageLayer(const Map& map, const Layer& layer, const Scale& scale, const Shift& shift,
                   content::PictureBudget& budget, std::vector<MapFileStatic>& statics, SpriteFileBuilder& sprite,
                   std::string& error);

}  // namespace tiled::convert
