/*
 * Draws rows of 32-bit and 16-bit pixels with AVX2, leaving the destination as it is wherever the
 * source equals the colour key. The blending versions mix source and destination by a plane with
 * one weight per pixel, or half and half when there is no plane. Each row function works in whole
 * vectors and leaves the remainder to a Tail helper, except that Keyed32 prefers one last
 * overlapping block. Callers reach them through the table from Avx2Kernels, which is null when the
 * processor or the platform lacks AVX2.
 */
#include "drawdll/blit_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "drawdll/blit_pixel.h"

// Only these functions use AVX2; the rest of the build stays at the baseline, and they run
// only after the processor check in Avx2Kernels.
#define AVX2_FUNCTION __attribute__((target("avx2")))

namespace {

// Rounded division by 255 without a divide, for 16-bit lanes up to 255 * 255. For 25500: t is
// 25628, t >> 8 is 100, and 25728 >> 8 gives 100. The largest input, 65025, reaches 65407 on the
// way and so still fits the lane.
AVX2_FUNCTION inline __m256i DivideBy255(__m256i x) {
  const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Weighted mean (s * a + d * (255 - a)) / 255. With s, d and a at most 255 the sum is at most
// 65025, so 16 bits hold it. For s = 200, d = 100, a = 51: 10200 + 20400 = 30600, which gives 120.
AVX2_FUNCTION inline __m256i BlendLanes(__m256i s, __m256i d, __m256i a) {
  const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  return DivideBy255(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, inverse)));
}

// blendv looks at the top bit of each byte, so isKey must come from a compare, which fills whole
// lanes with ones or zeros.
AVX2_FUNCTION inline __m256i Select(__m256i isKey, __m256i dst, __m256i drawn) {
  return _mm256_blendv_epi8(drawn, dst, isKey);
}

// Stores the non-key pixels of one block of eight; the destination is not read.
AVX2_FUNCTION inline void StoreKeyed32(uint8_t* dst, __m256i s, __m256i keys) {
  const __m256i isKey = _mm256_cmpeq_epi32(s, keys);
  // One bit per pixel: 0 means no key pixel, so a plain store does, and 0xFF means all eight are
  // key, so nothing is written.
  const int keyed = _mm256_movemask_ps(_mm256_castsi256_ps(isKey));
  if (keyed == 0) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
  } else if (keyed != 0xFF) {
    // maskstore writes the lanes whose top bit is set, hence the inverted mask.
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), _mm256_xor_si256(isKey, _mm256_set1_epi32(-1)), s);
  }
}

AVX2_FUNCTION void Keyed32(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t count,
                           uint32_t key) {
  // The key is compared with all 32 bits, so a pixel that differs from it only in its top byte is
  // drawn.
  const __m256i keys = _mm256_set1_epi32(static_cast<int32_t>(key));
  size_t i = 0;
  // Stores that straddle cache lines cost twice: draw the first block unaligned, then go on
  // from the first aligned destination pixel. The overlap is drawn twice with the same
  // source pixels, which a keyed copy allows.
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(dst) & 31;
  // The row needs at least 16 pixels so that the first block fits. An address that is not a
  // multiple of 4 can never reach alignment in whole pixels, so it goes on unaligned.
  if (count >= 16 && misalignment % 4 == 0 && misalignment != 0) {
    StoreKeyed32(dst, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), keys);
    // With the destination 12 bytes past a boundary, i becomes 5: pixel 5 starts at byte 32, and
    // pixels 5 to 7 are drawn twice.
    i = (32 - misalignment) / 4;
  }
  for (; i + 32 <= count; i += 32) {
    const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
    const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 32));
    const __m256i s2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 64));
    const __m256i s3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 96));
    // The four compares are merged so that a single test tells whether any of the 32 pixels is
    // key.
    const __m256i anyKey = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi32(s0, keys), _mm256_cmpeq_epi32(s1, keys)),
        _mm256_or_si256(_mm256_cmpeq_epi32(s2, keys), _mm256_cmpeq_epi32(s3, keys)));
    uint8_t* out = dst + 4 * i;
    // The inside of a figure is one opaque run: copied like memcpy.
    if (_mm256_testz_si256(anyKey, anyKey)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), s0);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), s1);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), s2);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 96), s3);
    } else {
      StoreKeyed32(out, s0, keys);
      StoreKeyed32(out + 32, s1, keys);
      StoreKeyed32(out + 64, s2, keys);
      StoreKeyed32(out + 96, s3, keys);
    }
  }
  for (; i + 8 <= count; i += 8) {
    StoreKeyed32(dst + 4 * i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i)), keys);
  }
  // The last few pixels as one block ending at the row's end, overlapping pixels already drawn.
  if (i < count && count >= 8) {
    // With count 21 and i at 16, the block starts at pixel 13 and draws 13 to 15 again.
    const size_t last = count - 8;
    StoreKeyed32(dst + 4 * last, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * last)), keys);
    return;
  }
  // Pixels are left over at this point only in rows shorter than eight, where i is still 0.
  KeyedTail32(dst, src, i, count, key);
}

AVX2_FUNCTION void Keyed16(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t count,
                           uint32_t key) {
  // Only the low 16 bits of the key take part.
  const __m256i keys = _mm256_set1_epi16(static_cast<int16_t>(key));
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i));
    const __m256i isKey = _mm256_cmpeq_epi16(s, keys);
    __m256i* out = reinterpret_cast<__m256i*>(dst + 2 * i);
    if (_mm256_testz_si256(isKey, isKey)) {
      _mm256_storeu_si256(out, s);
    } else {
      // AVX2 has no masked store for 16-bit lanes, so the destination is read, and its key pixels
      // are written back with the value they had.
      _mm256_storeu_si256(out, Select(isKey, _mm256_loadu_si256(out), s));
    }
  }
  KeyedTail16(dst, src, i, count, key);
}

AVX2_FUNCTION void Blend32Row(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count,
                              uint32_t key) {
  const __m256i keys = _mm256_set1_epi32(static_cast<int32_t>(key));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  // Spreads the low byte of each 32-bit lane over the lane's four bytes.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12,
                                          0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
    __m256i* out = reinterpret_cast<__m256i*>(dst + 4 * i);
    const __m256i d = _mm256_loadu_si256(out);
    __m256i drawn;
    if (plane != nullptr) {
      // Reads exactly eight weights, one per pixel, and widens each to a 32-bit lane. The shuffle
      // then turns a weight of 0x40 into 0x40404040, so that every byte of the pixel is mixed
      // alike.
      const __m256i a = _mm256_shuffle_epi8(
          _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane + i))),
          spread);
      // Unpacks and the pack work within 128-bit halves, so pixel order comes back as it was.
      const __m256i low = BlendLanes(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                     _mm256_unpacklo_epi8(a, zero));
      const __m256i high = BlendLanes(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                      _mm256_unpackhi_epi8(a, zero));
      drawn = _mm256_packus_epi16(low, high);
    } else {
      // The average rounds up: 100 and 101 give 101.
      drawn = _mm256_avg_epu8(s, d);
    }
    // Drawn pixels get a top byte of 0; key pixels keep all four bytes of the destination, since d
    // is selected unmasked.
    drawn = _mm256_and_si256(drawn, colour);
    _mm256_storeu_si256(out, Select(_mm256_cmpeq_epi32(s, keys), d, drawn));
  }
  BlendTail32(dst, src, plane, i, count, key);
}

AVX2_FUNCTION void Blend16Row(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count,
                              uint32_t key) {
  const __m256i keys = _mm256_set1_epi16(static_cast<int16_t>(key));
  const __m256i mask5 = _mm256_set1_epi16(0x1F);
  const __m256i mask6 = _mm256_set1_epi16(0x3F);
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i));
    __m256i* out = reinterpret_cast<__m256i*>(dst + 2 * i);
    const __m256i d = _mm256_loadu_si256(out);
    // Pixels hold 5, 6 and 5 bits. The logical shift brings in zeros, so the top field needs no
    // mask.
    const __m256i sr = _mm256_srli_epi16(s, 11);
    const __m256i sg = _mm256_and_si256(_mm256_srli_epi16(s, 5), mask6);
    const __m256i sb = _mm256_and_si256(s, mask5);
    const __m256i dr = _mm256_srli_epi16(d, 11);
    const __m256i dg = _mm256_and_si256(_mm256_srli_epi16(d, 5), mask6);
    const __m256i db = _mm256_and_si256(d, mask5);
    __m256i r, g, b;
    if (plane != nullptr) {
      const __m256i a =
          _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + i)));
      // A weighted mean never exceeds the larger input, so each field stays within its 5 or 6 bits
      // and can be shifted back without clamping. For sr = 31, dr = 0, a = 128: 3968 / 255 rounds
      // to 16.
      r = BlendLanes(sr, dr, a);
      g = BlendLanes(sg, dg, a);
      b = BlendLanes(sb, db, a);
    } else {
      r = _mm256_avg_epu16(sr, dr);
      g = _mm256_avg_epu16(sg, dg);
      b = _mm256_avg_epu16(sb, db);
    }
    const __m256i drawn =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), b);
    _mm256_storeu_si256(out, Select(_mm256_cmpeq_epi16(s, keys), d, drawn));
  }
  BlendTail16(dst, src, plane, i, count, key);
}

// The wrappers carry the AVX2 attribute as well, since a function built for AVX2 can be inlined
// only into one that allows it too.
AVX2_FUNCTION void Keyed32Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Keyed32); }
AVX2_FUNCTION void Keyed16Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Keyed16); }
AVX2_FUNCTION void Blend32Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Blend32Row); }
AVX2_FUNCTION void Blend16Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Blend16Row); }

}  // namespace

const BlitKernels* Avx2Kernels() {
  static constexpr BlitKernels kAvx2{"avx2", Keyed32Rows, Keyed16Rows, Blend32Rows, Blend16Rows};
  // The processor is asked once, on the first call, and the answer is kept for later calls.
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported ? &kAvx2 : nullptr;
}

#else

const BlitKernels* Avx2Kernels() { return nullptr; }

#endif
