/*
 * Copies or blends rows of 16- and 32-bit pixels under a colour key, up to 16 or 32 pixels per
 * block. A row function starts from a mask of the pixels left in the row, drops the key pixels
 * from it and stores through the result, so skipped destination pixels are not written. The row
 * functions are wrapped in rectangle walks, and those form the table that Avx512Kernels returns.
 * That function gives null when the processor lacks one of the four features or the build is for
 * another architecture, and ChosenKernels then tries the next set.
 */
#include "drawdll/blit_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

// Only these functions use AVX-512 (foundation, byte and word, vector length); they run only
// after the processor check in Avx512Kernels. Mask registers make the key test, the row's
// ragged end and the stores one instruction each, with no per-pixel tail.
#define AVX512_FUNCTION __attribute__((target("avx512f,avx512bw,avx512vl,bmi2")))

namespace {

// Sets the low n bits, one per pixel: n = 5 gives 0x001F. The instruction looks only at the low 8
// bits of n, so callers handle a full block themselves and pass only the short remainder.
AVX512_FUNCTION inline __mmask16 FirstPixels16(size_t n) {
  return static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<unsigned>(n)));
}
AVX512_FUNCTION inline __mmask32 FirstPixels32(size_t n) {
  return static_cast<__mmask32>(_bzhi_u32(0xFFFFFFFFu, static_cast<unsigned>(n)));
}

// round(x / 255) on 16-bit lanes holding up to 255 * 255.
AVX512_FUNCTION inline __m512i DivideBy255(__m512i x) {
  // The sum stays within 16 bits: 65025 + 128 = 65153, and adding 65153 >> 8 = 254 gives 65407,
  // which shifts down to 255. The shifts must be the logical ones, as lanes above 32767 would
  // otherwise count as negative.
  const __m512i t = _mm512_add_epi16(x, _mm512_set1_epi16(128));
  return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}
AVX512_FUNCTION inline __m512i BlendLanes(__m512i s, __m512i d, __m512i a) {
  // The low halves of the products are enough, because the two weights add up to 255 and the sum
  // is at most 255 * 255. For s = 200, d = 100, a = 64: 12800 + 19100 = 31900, which gives 125.
  const __m512i inverse = _mm512_sub_epi16(_mm512_set1_epi16(255), a);
  return DivideBy255(_mm512_add_epi16(_mm512_mullo_epi16(s, a), _mm512_mullo_epi16(d, inverse)));
}

// Sixteen 32-bit pixels at a time; `lanes` limits the block at the row's end.
AVX512_FUNCTION inline void KeyedBlock32(uint8_t* dst, const uint8_t* src, __m512i keys, __mmask16 lanes) {
  // Lanes outside the mask read as zero without touching memory, so a row may end right before an
  // unmapped page.
  const __m512i s = _mm512_maskz_loadu_epi32(lanes, src);
  // The comparison is limited to `lanes` as well: with a nonzero key, the zeroed lanes past the
  // row's end would otherwise count as pixels to draw.
  _mm512_mask_storeu_epi32(dst, _mm512_mask_cmpneq_epi32_mask(lanes, s, keys), s);
}

AVX512_FUNCTION void Keyed32(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t count, uint32_t key) {
  const __m512i keys = _mm512_set1_epi32(static_cast<int32_t>(key));
  size_t i = 0;
  // Up to the first 64-byte boundary of the destination, so that no later store is split
  // across two cache lines.
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(dst) & 63;
  // Whole pixels reach the boundary only from a multiple of 4; other rows start at pixel 0 with
  // unaligned stores.
  if (misalignment % 4 == 0 && misalignment != 0) {
    // A misalignment of 48 gives (64 - 48) / 4 = 4 pixels. A row shorter than the head is finished
    // here, and neither loop below runs.
    const size_t head = (64 - misalignment) / 4;
    i = head < count ? head : count;
    KeyedBlock32(dst, src, keys, FirstPixels16(i));
  }
  // Both blocks lie fully inside the row, so the key test alone makes the store mask.
  for (; i + 32 <= count; i += 32) {
    const __m512i s0 = _mm512_loadu_si512(src + 4 * i);
    const __m512i s1 = _mm512_loadu_si512(src + 4 * i + 64);
    _mm512_mask_storeu_epi32(dst + 4 * i, _mm512_cmpneq_epi32_mask(s0, keys), s0);
    _mm512_mask_storeu_epi32(dst + 4 * i + 64, _mm512_cmpneq_epi32_mask(s1, keys), s1);
  }
  // At most 31 pixels are left, so this takes one or two passes. The last step may carry i past
  // count, which ends the loop before count - i is computed again.
  for (; i < count; i += 16) {
    KeyedBlock32(dst + 4 * i, src + 4 * i, keys, count - i >= 16 ? __mmask16(0xFFFF) : FirstPixels16(count - i));
  }
}

AVX512_FUNCTION void Keyed16(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t count, uint32_t key) {
  // The cast keeps the key's low 16 bits, the only part that a 16-bit pixel is compared with.
  const __m512i keys = _mm512_set1_epi16(static_cast<int16_t>(key));
  for (size_t i = 0; i < count; i += 32) {
    const __mmask32 lanes = count - i >= 32 ? __mmask32(0xFFFFFFFF) : FirstPixels32(count - i);
    const __m512i s = _mm512_maskz_loadu_epi16(lanes, src + 2 * i);
    _mm512_mask_storeu_epi16(dst + 2 * i, _mm512_mask_cmpneq_epi16_mask(lanes, s, keys), s);
  }
}

AVX512_FUNCTION void Blend32Row(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count,
                                uint32_t key) {
  const __m512i keys = _mm512_set1_epi32(static_cast<int32_t>(key));
  const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
  const __m512i zero = _mm512_setzero_si512();
  // Spreads the low byte of each 32-bit lane over the lane's four bytes.
  const __m512i spread = _mm512_set4_epi32(0x0C0C0C0C, 0x08080808, 0x04040404, 0x00000000);
  for (size_t i = 0; i < count; i += 16) {
    const __mmask16 lanes = count - i >= 16 ? __mmask16(0xFFFF) : FirstPixels16(count - i);
    const __m512i s = _mm512_maskz_loadu_epi32(lanes, src + 4 * i);
    const __mmask16 drawn = _mm512_mask_cmpneq_epi32_mask(lanes, s, keys);
    // A block of key pixels ends here, before the destination or the plane is read.
    if (drawn == 0) continue;
    uint8_t* out = dst + 4 * i;
    if (plane == nullptr) {
      const __m512i d = _mm512_maskz_loadu_epi32(drawn, out);
      // The byte average is (s + d + 1) >> 1, so 10 and 13 give 12, as HalfChannel does.
      _mm512_mask_storeu_epi32(out, drawn, _mm512_and_si512(_mm512_avg_epu8(s, d), colour));
      continue;
    }
    const __m128i alpha = _mm_maskz_loadu_epi8(lanes, plane + i);
    // Opaque pixels are the source itself and clear ones the destination itself (each with
    // the top byte cleared, as the blend gives): runs of either need no arithmetic.
    const __mmask16 opaque = _mm_cmpeq_epi8_mask(alpha, _mm_set1_epi8(-1)) & drawn;
    // Lanes past the row's end load an opacity of 0 and would pass for clear pixels; the mask with
    // `drawn` removes them, and the key pixels too.
    const __mmask16 clear = _mm_cmpeq_epi8_mask(alpha, _mm_setzero_si128()) & drawn;
    if ((opaque | clear) == drawn) {
      _mm512_mask_storeu_epi32(out, opaque, _mm512_and_si512(s, colour));
      // Clear pixels are still written, since their top byte has to become 0; a block without them
      // never reads the destination.
      if (clear != 0) {
        const __m512i d = _mm512_maskz_loadu_epi32(clear, out);
        _mm512_mask_storeu_epi32(out, clear, _mm512_and_si512(d, colour));
      }
      continue;
    }
    const __m512i d = _mm512_maskz_loadu_epi32(drawn, out);
    // Widening puts each opacity in the low byte of its pixel's lane, and the shuffle copies it to
    // the other three, so that it can be unpacked just like the colours.
    const __m512i a = _mm512_shuffle_epi8(_mm512_maskz_cvtepu8_epi32(0xFFFF, alpha), spread);
    // Unpacking works within each 128-bit part: `low` takes its pixels 0 and 1, `high` its pixels
    // 2 and 3. The pack below works by the same parts and so restores the pixel order.
    const __m512i low = BlendLanes(_mm512_unpacklo_epi8(s, zero), _mm512_unpacklo_epi8(d, zero),
                                   _mm512_unpacklo_epi8(a, zero));
    const __m512i high = BlendLanes(_mm512_unpackhi_epi8(s, zero), _mm512_unpackhi_epi8(d, zero),
                                    _mm512_unpackhi_epi8(a, zero));
    _mm512_mask_storeu_epi32(out, drawn, _mm512_and_si512(_mm512_packus_epi16(low, high), colour));
  }
}

AVX512_FUNCTION void Blend16Row(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t count,
                                uint32_t key) {
  const __m512i keys = _mm512_set1_epi16(static_cast<int16_t>(key));
  const __m512i mask5 = _mm512_set1_epi16(0x1F);
  const __m512i mask6 = _mm512_set1_epi16(0x3F);
  for (size_t i = 0; i < count; i += 32) {
    const __mmask32 lanes = count - i >= 32 ? __mmask32(0xFFFFFFFF) : FirstPixels32(count - i);
    const __m512i s = _mm512_maskz_loadu_epi16(lanes, src + 2 * i);
    // Starts as the non-key pixels; with a plane, the opaque and clear ones are taken out below,
    // leaving those that need arithmetic.
    __mmask32 drawn = _mm512_mask_cmpneq_epi16_mask(lanes, s, keys);
    uint8_t* out = dst + 2 * i;
    __m256i alpha = _mm256_setzero_si256();
    if (plane != nullptr) {
      alpha = _mm256_maskz_loadu_epi8(lanes, plane + i);
      // At 16 bits an opaque pixel is the source and a clear one the destination, exactly.
      const __mmask32 opaque = _mm256_cmpeq_epi8_mask(alpha, _mm256_set1_epi8(-1)) & drawn;
      drawn &= ~_mm256_cmpeq_epi8_mask(alpha, _mm256_setzero_si256());
      _mm512_mask_storeu_epi16(out, opaque, s);
      drawn &= ~opaque;
    }
    if (drawn == 0) continue;
    const __m512i d = _mm512_maskz_loadu_epi16(drawn, out);
    // The logical shift leaves just the five red bits, so red needs no mask.
    const __m512i sr = _mm512_srli_epi16(s, 11);
    const __m512i sg = _mm512_and_si512(_mm512_srli_epi16(s, 5), mask6);
    const __m512i sb = _mm512_and_si512(s, mask5);
    const __m512i dr = _mm512_srli_epi16(d, 11);
    const __m512i dg = _mm512_and_si512(_mm512_srli_epi16(d, 5), mask6);
    const __m512i db = _mm512_and_si512(d, mask5);
    __m512i r, g, b;
    if (plane != nullptr) {
      // Opacity keeps its 0 to 255 scale while the channels keep 5 or 6 bits: red 31 over 0 at
      // opacity 128 is 3968 / 255, rounded to 16.
      const __m512i a = _mm512_cvtepu8_epi16(alpha);
      r = BlendLanes(sr, dr, a);
      g = BlendLanes(sg, dg, a);
      b = BlendLanes(sb, db, a);
    } else {
      r = _mm512_avg_epu16(sr, dr);
      g = _mm512_avg_epu16(sg, dg);
      b = _mm512_avg_epu16(sb, db);
    }
    // A blend or average never exceeds the larger input, so each channel still fits its field and
    // the parts can be joined without masking.
    const __m512i result =
        _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(r, 11), _mm512_slli_epi16(g, 5)), b);
    _mm512_mask_storeu_epi16(out, drawn, result);
  }
}

AVX512_FUNCTION void Keyed32Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Keyed32); }
AVX512_FUNCTION void Keyed16Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Keyed16); }
AVX512_FUNCTION void Blend32Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Blend32Row); }
AVX512_FUNCTION void Blend16Rows(const BlitRows& rect) { BLIT_EACH_ROW(rect, Blend16Row); }

}  // namespace

const BlitKernels* Avx512Kernels() {
  static constexpr BlitKernels kAvx512{"avx512", Keyed32Rows, Keyed16Rows, Blend32Rows, Blend16Rows};
  // Tested on the first call and kept. All four features are required, since the target attribute
  // lets the compiler use any of them in any kernel here.
  static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
  return supported ? &kAvx512 : nullptr;
}

#else

const BlitKernels* Avx512Kernels() { return nullptr; }

#endif
