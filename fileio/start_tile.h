// Where every world starts. The client puts the camera and both figures on the start tile at
// start-up and draws the figures with the walker's sprite; the tools that write data folders
// (worldgen, mapc) keep that tile free and give the walker its id. Both sides read the
// folder's files through this library, so the agreement lives here, below either of them.
#pragma once

#include <cstdint>

struct TilePosition {
  int16_t x;
  int16_t y;
};

inline constexpr TilePosition kStartTile{36, 9};

// The sprite id of both figures: "walker.spr" in the data folders the tools write.
inline constexpr int32_t kWalkerSpriteId = 2;
