// Where the view looks: the tile drawn at the centre point, and a pixel offset on top of it so
// that the view can follow a figure part way through its step.
#pragma once

#include <cstdint>

struct MapCamera {
  int32_t x = 0;
  int32_t y = 0;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
};
