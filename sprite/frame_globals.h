// The two globals that sprite loading and drawing read: the frame's tick count and the
// colour depth. The application's frame loop and start-up set them; they live here so that
// the sprite code needs nothing above it.
#pragma once

#include <cstdint>

// The tick count sampled once per frame; all animation timing reads it.
extern uint32_t g_frameTime;
// Colour depth the sprite loader and frame drawing convert to: 16 or 32.
extern uint8_t g_bitsPerPixel;
