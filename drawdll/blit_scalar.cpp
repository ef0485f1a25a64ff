/*
 * Draws one pixel at a time by running the shared tail loops from pixel 0 over the whole row,
 * which makes it the reference for the vector kernels' results.
 */
#include "drawdll/blit_kernels.h"
#include "drawdll/blit_pixel.h"

namespace {

void Keyed32(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t count, uint32_t key) {
  KeyedTail32(dst, src, 0, count, key);
}
void Keyed16(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t count, uint32_t key) {
  KeyedTail16(dst, src, 0, count, key);
}
void Blend32Row(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count, uint32_t key) {
  BlendTail32(dst, src, plane, 0, count, key);
}
void Blend16Row(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count, uint32_t key) {
  BlendTail16(dst, src, plane, 0, count, key);
}

// The walk draws a row before it tests the count, so a rectangle with no rows must not get this
// far; BlitRect returns early for those.
void Keyed32Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Keyed32); }
void Keyed16Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Keyed16); }
void Blend32Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Blend32Row); }
void Blend16Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Blend16Row); }

}  // namespace

const BlitKernels& ScalarKernels() {
  static constexpr BlitKernels kScalar{"scalar", Keyed32Rows, Keyed16Rows, Blend32Rows, Blend16Rows};
  return kScalar;
}
