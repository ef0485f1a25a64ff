// The blitter's inner workings: per-row kernels for each instruction set and the rectangle
// walk that both entry points share. Internal to drawdll and its tests.
#pragma once

#include <cstddef>
#include <cstdint>

// One rectangle for a kernel: `rows` rows (at least 1) of `columns` pixels. `plane` (one
// opacity byte per pixel, rows `planePitch` apart) is read only by the blend kernels, which
// blend at one half when it is null. `key` is compared with the source pixel (its low 16
// bits at 16-bit depth).
struct BlitRows {
  uint8_t* dst;
  int32_t dstPitch;
  const uint8_t* src;
  int32_t srcPitch;
  const uint8_t* plane;
  int32_t planePitch;
  int32_t rows;
  size_t columns;
  uint32_t key;
};

using BlitRowsFn = void (*)(const BlitRows& rect);

struct BlitKernels {
  const char* name;
  BlitRowsFn keyed32;
  BlitRowsFn keyed16;
  BlitRowsFn blend32;
  BlitRowsFn blend16;
};

// The row walk, written out inside each kernel so that its row function is inlined (an AVX2
// row cannot be inlined into a function built for the baseline). Pointers are stepped only
// between rows, so none is formed past the last row.
#define BLIT_EACH_ROW(rect, Row)                                  \
  do {                                                            \
    uint8_t* dstRow = (rect).dst;                                 \
    const uint8_t* srcRow = (rect).src;                           \
    const uint8_t* planeRow = (rect).plane;                       \
    for (int32_t y = 0;;) {                                       \
      Row(dstRow, srcRow, planeRow, (rect).columns, (rect).key);  \
      if (++y >= (rect).rows) break;                              \
      dstRow += (rect).dstPitch;                                  \
      srcRow += (rect).srcPitch;                                  \
      if (planeRow != nullptr) planeRow += (rect).planePitch;     \
    }                                                             \
  } while (false)

// The plain reference, built everywhere.
const BlitKernels& ScalarKernels();
// The x86-64 baseline; null on other processors.
const BlitKernels* Sse2Kernels();
// Null unless built for x86-64 and the processor (and system) supports AVX2.
const BlitKernels* Avx2Kernels();
// Null unless built for x86-64 and the processor supports AVX-512 (F, BW, VL) and BMI2.
const BlitKernels* Avx512Kernels();
// The fastest of the above, picked on first use and kept.
const BlitKernels& ChosenKernels();

// The rectangle walk behind BlitFrame (translucent false) and BlitFrameFlagged (true), with
// the entry points' arguments minus endPixel. Draws min(height, rows) x min(width, columns)
// pixels; nothing when a pointer is null, a count is not positive, or the depths differ or
// are neither 16 nor 32.
void BlitRect(const BlitKernels& kernels, bool translucent, uint8_t* firstPixel, int32_t pitch,
              int32_t height, int32_t width, int32_t bitsPerPixel, const uint8_t* sourcePixels,
              const uint8_t* sourcePlane, int32_t sourcePitch, int32_t sourceWidth, int32_t rows,
              int32_t columns, uint32_t colorKey, uint32_t sourceBitsPerPixel);
