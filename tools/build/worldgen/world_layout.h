// The sample world's map: a coastal village at a crossroads, a lake, woods and meadows.
#pragma once

#include <cstdint>

#include "content/map_writer.h"

inline constexpr int32_t kWorldSize = 100;
// Where the client puts the camera and the two characters; kept free all round.
inline constexpr int32_t kStartX = 36;
inline constexpr int32_t kStartY = 9;

MapFile BuildSampleWorld();
