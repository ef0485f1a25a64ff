// The sprites stage: a sprite file for each tileset whose frames were asked for, one for the
// image layers' pieces, and the sprite list naming them all after the walker.
#pragma once

#include <string>
#include <vector>

#include "content/sprite_writer.h"
#include "content/tiled/convert/frames.h"
#include "content/tiled/convert/pictures.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/tiled_map.h"

namespace tiled::convert {

struct Sprites {
  std::vector<OutputFile> files;   // the sprite files, then "SpriteList.txt"
  std::vector<std::string> notes;  // a line for each sprite file
};

// Each frame of `frames` resampled from its tile into its tileset's file, a frame at a time;
// `imageLayers` (the image layers' sprite) finished. False with `error` when a frame is too
// large or the files would pass the picture budget.
bool BuildSprites(const Map& map, const FrameRequests& frames, SpriteFileBuilder imageLayers, Pictures& pictures,
                  Sprites& sprites, std::string& error);

}  // namespace tiled::convert
