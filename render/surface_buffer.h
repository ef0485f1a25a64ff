#pragma once

#include <cstdint>

// A rectangular region of a surface's pixel memory. The memory belongs to the surface; it
// stays valid and writable for the surface's life (our surfaces never move their pixels).
struct SurfaceBuffer {
  uint8_t* firstPixel;    // top-left pixel of the region
  uint8_t* endPixel;      // just past the last pixel of the region's last row
  int32_t pitch;          // bytes from one row of the surface to the next
  int32_t height;         // rows in the region
  int32_t width;          // pixels per row in the region
  int32_t bitsPerPixel;   // only the low byte is meaningful; bytes per pixel = this >> 3
};
