/*
 * Draws four 32-bit or eight 16-bit pixels per step with SSE2, and leaves the rest of each row to
 * the scalar tail loops. There are no masked stores here, so a block that mixes key and drawn
 * pixels is merged with the old destination and stored whole. The arithmetic has to round exactly
 * as the tails do, or the last pixels of a row would differ from the others. On other processors
 * Sse2Kernels returns null.
 */
#include "drawdll/blit_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <emmintrin.h>

#include "drawdll/blit_pixel.h"

namespace {

// round(x / 255) for 16-bit lanes holding up to 255 * 255: t = x + 128, (t + (t >> 8)) >> 8.
inline __m128i DivideBy255(__m128i x) {
  // Rounding turns at the half: 127 gives t = 255 and a result of 0, while 128 gives t = 256, then
  // 257 >> 8 = 1.
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// s * a + d * (255 - a), rounded / 255, on 16-bit lanes.
inline __m128i BlendLanes(__m128i s, __m128i d, __m128i a) {
  // Opacity must be 0 to 255 in each lane. At 255 the inverse is 0 and the result is s; at 0 it is
  // d.
  const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return DivideBy255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inverse)));
}

// Keeps the destination where `isKey` is set, `drawn` elsewhere.
inline __m128i Select(__m128i isKey, __m128i dst, __m128i drawn) {
  // Works bit by bit, so `isKey` must be all ones or all zeros across each pixel, as the integer
  // comparisons make it.
  return _mm_or_si128(_mm_and_si128(isKey, dst), _mm_andnot_si128(isKey, drawn));
}

void Keyed32(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t count, uint32_t key) {
  const __m128i keys = _mm_set1_epi32(static_cast<int32_t>(key));
  size_t i = 0;
  // Only whole blocks are loaded, so nothing past the row's end is touched: 10 pixels take two
  // blocks and leave 2 to the tail.
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    const __m128i isKey = _mm_cmpeq_epi32(s, keys);
    __m128i* out = reinterpret_cast<__m128i*>(dst + 4 * i);
    // Rows without key pixels need no read of the destination.
    if (_mm_movemask_epi8(isKey) == 0) {
      _mm_storeu_si128(out, s);
    } else {
      // Key pixels are stored back with the value just read from the destination.
      _mm_storeu_si128(out, Select(isKey, _mm_loadu_si128(out), s));
    }
  }
  KeyedTail32(dst, src, i, count, key);
}

void Keyed16(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t count, uint32_t key) {
  // Cut to 16 bits in the same way as key16 in the tail, so both compare alike.
  const __m128i keys = _mm_set1_epi16(static_cast<int16_t>(key));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
    const __m128i isKey = _mm_cmpeq_epi16(s, keys);
    __m128i* out = reinterpret_cast<__m128i*>(dst + 2 * i);
    if (_mm_movemask_epi8(isKey) == 0) {
      _mm_storeu_si128(out, s);
    } else {
      _mm_storeu_si128(out, Select(isKey, _mm_loadu_si128(out), s));
    }
  }
  // Draws the remaining 0 to 7 pixels, from where the blocks stopped.
  KeyedTail16(dst, src, i, count, key);
}

void Blend32Row(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count, uint32_t key) {
  const __m128i keys = _mm_set1_epi32(static_cast<int32_t>(key));
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    __m128i* out = reinterpret_cast<__m128i*>(dst + 4 * i);
    // Read for every block, as both the blend and the final Select need the old pixels.
    const __m128i d = _mm_loadu_si128(out);
    __m128i drawn;
    if (plane != nullptr) {
      // Four opacity bytes, each spread over its pixel's four bytes.
      __m128i a = _mm_cvtsi32_si128(static_cast<int32_t>(LoadPixel32(plane + i)));
      // Doubling bytes and then pairs turns opacities a b c d into aaaa bbbb cccc dddd, one group
      // per pixel.
      a = _mm_unpacklo_epi8(a, a);
      a = _mm_unpacklo_epi16(a, a);
      // Interleaving with zero widens bytes to 16-bit lanes, room enough for products up to 65025;
      // `low` holds pixels 0 and 1, `high` pixels 2 and 3.
      const __m128i low = BlendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                                     _mm_unpacklo_epi8(a, zero));
      const __m128i high = BlendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                                      _mm_unpackhi_epi8(a, zero));
      // Blended lanes are at most 255, so the saturating pack changes no value.
      drawn = _mm_packus_epi16(low, high);
    } else {
      drawn = _mm_avg_epu8(s, d);  // (s + d + 1) >> 1 per byte
    }
    // Clears the top byte of the drawn pixels. This comes before Select, so that key pixels keep
    // their destination's top byte.
    drawn = _mm_and_si128(drawn, colour);
    _mm_storeu_si128(out, Select(_mm_cmpeq_epi32(s, keys), d, drawn));
  }
  BlendTail32(dst, src, plane, i, count, key);
}

void Blend16Row(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count, uint32_t key) {
  const __m128i keys = _mm_set1_epi16(static_cast<int16_t>(key));
  const __m128i mask5 = _mm_set1_epi16(0x1F);
  const __m128i mask6 = _mm_set1_epi16(0x3F);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
    __m128i* out = reinterpret_cast<__m128i*>(dst + 2 * i);
    const __m128i d = _mm_loadu_si128(out);
    const __m128i sr = _mm_srli_epi16(s, 11);
    const __m128i sg = _mm_and_si128(_mm_srli_epi16(s, 5), mask6);
    const __m128i sb = _mm_and_si128(s, mask5);
    const __m128i dr = _mm_srli_epi16(d, 11);
    const __m128i dg = _mm_and_si128(_mm_srli_epi16(d, 5), mask6);
    const __m128i db = _mm_and_si128(d, mask5);
    __m128i r, g, b;
    if (plane != nullptr) {
      // Loads exactly eight opacity bytes, one per pixel of the block, and widens them to match
      // the channel lanes.
      const __m128i a = _mm_unpacklo_epi8(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane + i)), _mm_setzero_si128());
      r = BlendLanes(sr, dr, a);
      g = BlendLanes(sg, dg, a);
      b = BlendLanes(sb, db, a);
    } else {
      // The average rounds halves up, as HalfChannel does: 10 and 13 give 12.
      r = _mm_avg_epu16(sr, dr);
      g = _mm_avg_epu16(sg, dg);
      b = _mm_avg_epu16(sb, db);
    }
    const __m128i drawn =
        _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
    // The key test uses the whole packed pixel, not the separate channels.
    _mm_storeu_si128(out, Select(_mm_cmpeq_epi16(s, keys), d, drawn));
  }
  BlendTail16(dst, src, plane, i, count, key);
}

void Keyed32Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Keyed32); }
void Keyed16Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Keyed16); }
void Blend32Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Blend32Row); }
void Blend16Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Blend16Row); }

}  // namespace

// No run-time test is made: a build that gets here already assumes SSE2. The table is static, so
// the pointer stays valid.
const BlitKernels* Sse2Kernels() {
  static constexpr BlitKernels kSse2{"sse2", Keyed32Rows, Keyed16Rows, Blend32Rows, Blend16Rows};
  return &kSse2;
}

#else

const BlitKernels* Sse2Kernels() { return nullptr; }

#endif
