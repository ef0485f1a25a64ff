// The sample world's map: a coastal village at a crossroads, a lake, woods and meadows.
#pragma once

#include <cstdint>

#include "content/map_writer.h"

inline constexpr int32_t kWorldSize = 100;

MapFile BuildSampleWorld();
