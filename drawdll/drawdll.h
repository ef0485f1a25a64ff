// The blitter library's two entry points. Arguments 1 to 6 describe the visible destination
// rectangle (a SurfaceBuffer), 7 to 14 the visible part of the frame (a BlitSource).
#pragma once

#include <cstdint>

#if defined(_WIN32)
// DrawDLL.def exports them, by ordinal only; a dllexport here would add exports by name.
#define DRAWDLL_API
#else
#define DRAWDLL_API __attribute__((visibility("default")))
#endif

extern "C" {

// Colour-keyed copy: each source pixel that differs from `colorKey` replaces the destination
// pixel; key pixels leave the destination as it was. The plane is not used.
// Draws min(height, rows) x min(width, columns) pixels, 16- or 32-bit; nothing when the two
// depths differ or are neither 16 nor 32. Nothing outside either rectangle is read or written.
DRAWDLL_API void BlitFrame(uint8_t* firstPixel, uint8_t* endPixel, int32_t pitch, int32_t height,
                           int32_t width, int32_t bitsPerPixel, const uint8_t* sourcePixels,
                           const uint8_t* sourcePlane, int32_t sourcePitch, int32_t sourceWidth,
                           int32_t rows, int32_t columns, uint32_t colorKey,
                           uint32_t sourceBitsPerPixel);

// Translucent draw with the same arguments: each non-key pixel is blended over the
// destination with its plane byte as opacity (0 transparent .. 255 opaque), or at one half
// when there is no plane; per channel, rounded to nearest (blue, green, red with the top
// byte 0 at 32-bit; 5-6-5 at 16-bit).
DRAWDLL_API void BlitFrameFlagged(uint8_t* firstPixel, uint8_t* endPixel, int32_t pitch,
                                  int32_t height, int32_t width, int32_t bitsPerPixel,
                                  const uint8_t* sourcePixels, const uint8_t* sourcePlane,
                                  int32_t sourcePitch, int32_t sourceWidth, int32_t rows,
                                  int32_t columns, uint32_t colorKey, uint32_t sourceBitsPerPixel);
}
