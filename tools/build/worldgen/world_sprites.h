// The sample world's sprites: their ids in "SpriteList.txt", their files, and the procedural
// drawings of every action.
#pragma once

#include <cstdint>

#include "content/sprite_writer.h"
#include "fileio/start_tile.h"

// kWalkerSpriteId, the characters' figure, is the client's; the rest are the sample world's own.
inline constexpr int32_t kGroundSpriteId = 1;
inline constexpr int32_t kScenerySpriteId = 3;
inline constexpr int32_t kHouseSpriteId = 4;

// Ground actions, one diamond each; the key picks the shade or pattern.
inline constexpr int32_t kGrassKinds = 8;  // "grass" keys 0..7: four shades, two patterns
inline constexpr int32_t kDirtKinds = 2;   // "dirt"
inline constexpr int32_t kSandKinds = 2;   // "sand"
inline constexpr int32_t kWaterKinds = 2;  // "water": 0 deep, 1 shallow

// Scenery actions: "tree" 0 round, 1 fir, 2 birch; "rock" 0..1; "fence" 0 along x, 1 along
// y; "flowers" 0..2; "bush" 0.
inline constexpr int32_t kTreeKinds = 3;
inline constexpr int32_t kRockKinds = 2;
inline constexpr int32_t kFlowerKinds = 3;
// "house" 0..2: colour schemes of one 3 x 3 tile house, anchored on its front corner tile.
inline constexpr int32_t kHouseKinds = 3;
inline constexpr int32_t kHouseSize = 3;

// Frames per walk step, and the file delay that makes a step last about 360 ms at the
// characters' speed of 16.
inline constexpr int32_t kWalkFrames = 8;
inline constexpr int32_t kWalkFrameDelay = 720;

// Ground in the 16-bit file format, the rest in the 24-bit one.
SpriteFile MakeGroundSprite();
SpriteFile MakeScenerySprite();
SpriteFile MakeHouseSprite();
// "walk" for each direction 0..7, kWalkFrames frames; the frames' offsets carry the figure
// across one tile, and each frame is translucent where its shadow is.
SpriteFile MakeWalkerSprite();
