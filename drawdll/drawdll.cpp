/*
 * Exposes the blitter through two functions with the same argument list, which differ only in the
 * translucent flag they pass to BlitRect. Both use the kernel set that ChosenKernels picked on
 * first use, and all argument checks are left to BlitRect.
 */
#include "drawdll/drawdll.h"

#include "drawdll/blit_kernels.h"

// endPixel describes the same rectangle as firstPixel, pitch, height and width; the walk
// needs only those.

void BlitFrame(uint8_t* firstPixel, uint8_t* /*endPixel*/, int32_t pitch, int32_t height,
               int32_t width, int32_t bitsPerPixel, const uint8_t* sourcePixels,
               const uint8_t* sourcePlane, int32_t sourcePitch, int32_t sourceWidth, int32_t rows,
               int32_t columns, uint32_t colorKey, uint32_t sourceBitsPerPixel) {
  // The plane is passed along only to keep the calls alike; BlitRect replaces it with null for a
  // keyed copy.
  BlitRect(ChosenKernels(), /*translucent=*/false, firstPixel, pitch, height, width, bitsPerPixel,
           sourcePixels, sourcePlane, sourcePitch, sourceWidth, rows, columns, colorKey,
           sourceBitsPerPixel);
}

void BlitFrameFlagged(uint8_t* firstPixel, uint8_t* /*endPixel*/, int32_t pitch, int32_t height,
                      int32_t width, int32_t bitsPerPixel, const uint8_t* sourcePixels,
                      const uint8_t* sourcePlane, int32_t sourcePitch, int32_t sourceWidth,
                      int32_t rows, int32_t columns, uint32_t colorKey,
                      uint32_t sourceBitsPerPixel) {
  // Here a null plane has a meaning: the blend kernels then average source and destination.
  BlitRect(ChosenKernels(), /*translucent=*/true, firstPixel, pitch, height, width, bitsPerPixel,
           sourcePixels, sourcePlane, sourcePitch, sourceWidth, rows, columns, colorKey,
           sourceBitsPerPixel);
}
