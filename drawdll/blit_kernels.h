// The blitter's inner workings: per-row kernels for each instruction set and the rectangle
// walk that both entry points share. Internal to drawdll and its tests.
#pragma once

#include <cstddef>
#include <cstdint>

// Draws `count` pixels of one row. `plane` (one opacity byte per pixel) is read only by the
// blend kernels, which blend at one half when it is null. `key` is compared with the source
// pixel (its low 16 bits at 16-bit depth).
using BlitRowFn = void (*)(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count,
                           uint32_t key);

struct BlitKernels {
  const char* name;
  BlitRowFn keyed32;
  BlitRowFn keyed16;
  BlitRowFn blend32;
  BlitRowFn blend16;
};

// The plain reference, built everywhere.
const BlitKernels& ScalarKernels();
// The x86-64 baseline; null on other processors.
const BlitKernels* Sse2Kernels();
// Null unless built for x86-64 and the processor (and system) supports AVX2.
const BlitKernels* Avx2Kernels();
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
