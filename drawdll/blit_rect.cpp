/*
 * Chooses a kernel set for the running processor and turns the entry points' arguments into one
 * checked rectangle for a kernel. The kernels do no checks of their own, so whatever BlitRect lets
 * through must already be a valid BlitRows.
 */
#include <algorithm>

#include "drawdll/blit_kernels.h"

const BlitKernels& ChosenKernels() {
  // Picked once: the processor does not change under a running process.
  static const BlitKernels& chosen = [&]() -> const BlitKernels& {
    // Tried from widest to narrowest; the scalar set needs no processor feature, so the search
    // always ends with a table.
    if (const BlitKernels* avx512 = Avx512Kernels()) return *avx512;
    if (const BlitKernels* avx2 = Avx2Kernels()) return *avx2;
    if (const BlitKernels* sse2 = Sse2Kernels()) return *sse2;
    return ScalarKernels();
  }();
  return chosen;
}

void BlitRect(const BlitKernels& kernels, bool translucent, uint8_t* firstPixel, int32_t pitch,
              int32_t height, int32_t width, int32_t bitsPerPixel, const uint8_t* sourcePixels,
              const uint8_t* sourcePlane, int32_t sourcePitch, int32_t sourceWidth, int32_t rows,
              int32_t columns, uint32_t colorKey, uint32_t sourceBitsPerPixel) {
  const uint32_t depth = sourceBitsPerPixel & 0xFF;
  // Copying between different pixel sizes would write past the destination rectangle.
  if (depth != (static_cast<uint32_t>(bitsPerPixel) & 0xFF) || (depth != 16 && depth != 32)) return;
  const int32_t rowCount = std::min(height, rows);
  const int32_t columnCount = std::min(width, columns);
  // Negative counts must stop here: the cast to size_t below would turn them into huge ones.
  if (rowCount <= 0 || columnCount <= 0 || firstPixel == nullptr || sourcePixels == nullptr) return;

  BlitRowsFn draw;
  if (translucent) {
    draw = depth == 32 ? kernels.blend32 : kernels.blend16;
  } else {
    draw = depth == 32 ? kernels.keyed32 : kernels.keyed16;
  }
  // The plane has one byte per pixel, so its row pitch is the source width in pixels.
  draw(BlitRows{firstPixel, pitch, sourcePixels, sourcePitch, translucent ? sourcePlane : nullptr,
                sourceWidth, rowCount, static_cast<size_t>(columnCount), colorKey});
}
