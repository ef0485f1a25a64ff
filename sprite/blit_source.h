#pragma once

#include <cstdint>

// The visible part of a frame, as handed to the blitter after the destination SurfaceBuffer.
struct BlitSource {
  const uint8_t* pixels;   // first visible pixel in the frame's pixels
  const uint8_t* plane;    // first visible byte of the frame's plane, or null without one
  int32_t pitch;           // source bytes per row: width x (bitsPerPixel / 8)
  int32_t width;           // frame width in pixels, also the plane's bytes per row
  int32_t rows;            // rows to copy
  int32_t columns;         // columns to copy
  uint32_t colorKey;       // in the screen's pixel format
  uint32_t bitsPerPixel;   // g_bitsPerPixel; only the low byte is meaningful
};
