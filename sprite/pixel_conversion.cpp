#include "sprite/pixel_conversion.h"

#include <bit>
#include <cstring>

// Written as whole-pixel loads and stores so that the compiler vectorises the loops: the
// plain loops are built for the baseline and again for AVX2. The two conversions to 32 bits
// that the compiler leaves scalar (5-6-5 and three-byte pixels) have AVX2 bodies written by
// hand instead; the tests hold every converter to its pixel formula. The processor's version is picked once, on
// the first conversion; plain function pointers do it on every system (no loader support for
// picking between clones is needed). The output is little-endian: stores
// go through the native order only on such a host.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define CONVERSION_HAS_AVX2 1
#define CONVERSION_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#else
#define CONVERSION_HAS_AVX2 0
#endif

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

inline void Store16(uint8_t* out, uint32_t v) {
  if constexpr (kLittleEndian) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(out, &w, 2);
  } else {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
  }
}

inline void Store32(uint8_t* out, uint32_t v) {
  if constexpr (kLittleEndian) {
    std::memcpy(out, &v, 4);
  } else {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
  }
}

// Format 0 stores the high byte first.
inline uint32_t Format0Value(const uint8_t* in) { return (uint32_t{in[0]} << 8) | in[1]; }

// The four loops, inlined into one copy built for the baseline and, where the compiler can,
// one built for AVX2, so that each is vectorised for its instruction set.
#define CONVERSION_LOOP inline __attribute__((always_inline))

CONVERSION_LOOP void Format0To16(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) Store16(out + 2 * i, Format0Value(in + 2 * i));
}

CONVERSION_LOOP void Format0To32(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = Format0Value(in + 2 * i);
    // Each channel lands in the top bits of its byte; the low bits stay zero.
    Store32(out + 4 * i, ((v >> 11) << 19) | (((v >> 5) & 0x3F) << 10) | ((v & 0x1F) << 3));
  }
}

CONVERSION_LOOP void Format1To16(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t b = in[3 * i];
    const uint32_t g = in[3 * i + 1];
    const uint32_t r = in[3 * i + 2];
    Store16(out + 2 * i, ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
  }
}

CONVERSION_LOOP void Format1To32(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t b = in[3 * i];
    const uint32_t g = in[3 * i + 1];
    const uint32_t r = in[3 * i + 2];
    Store32(out + 4 * i, (r << 16) | (g << 8) | b);
  }
}

using ConvertFn = void (*)(const uint8_t*, uint8_t*, size_t);

struct Converters {
  ConvertFn format0To16;
  ConvertFn format0To32;
  ConvertFn format1To16;
  ConvertFn format1To32;
};

void BaseFormat0To16(const uint8_t* in, uint8_t* out, size_t count) { Format0To16(in, out, count); }
void BaseFormat0To32(const uint8_t* in, uint8_t* out, size_t count) { Format0To32(in, out, count); }
void BaseFormat1To16(const uint8_t* in, uint8_t* out, size_t count) { Format1To16(in, out, count); }
void BaseFormat1To32(const uint8_t* in, uint8_t* out, size_t count) { Format1To32(in, out, count); }
constexpr Converters kBaseline = {BaseFormat0To16, BaseFormat0To32, BaseFormat1To16, BaseFormat1To32};

#if CONVERSION_HAS_AVX2
CONVERSION_AVX2 void Avx2Format0To16(const uint8_t* in, uint8_t* out, size_t count) { Format0To16(in, out, count); }

// 5-6-5 values in 32-bit lanes: each channel moved to the top of its byte.
CONVERSION_AVX2 inline __m256i Spread565(__m256i v) {
  const __m256i r = _mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0xF800)), 8);
  const __m256i g = _mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0x07E0)), 5);
  const __m256i b = _mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0x001F)), 3);
  return _mm256_or_si256(r, _mm256_or_si256(g, b));
}

// Sixteen pixels at a time: the bytes of each swapped into native order, then widened to
// 32 bits (the loop form vectorises poorly).
CONVERSION_AVX2 void Avx2Format0To32(const uint8_t* in, uint8_t* out, size_t count) {
  const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14,  //
                                        1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * i)), swap);
    const __m256i low = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v));
    const __m256i high = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), Spread565(low));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i + 32), Spread565(high));
  }
  Format0To32(in + 2 * i, out + 4 * i, count - i);
}

CONVERSION_AVX2 void Avx2Format1To16(const uint8_t* in, uint8_t* out, size_t count) { Format1To16(in, out, count); }

// Three-byte pixels do not vectorise as a loop (the compiler gathers them byte by byte): one
// byte shuffle widens four of them at a time, the fourth byte of each zero.
CONVERSION_AVX2 void Avx2Format1To32(const uint8_t* in, uint8_t* out, size_t count) {
  const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                         0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  size_t i = 0;
  // Each 16-byte load holds four pixels and 4 bytes past them, so the loop stops while the
  // second load of the eight still ends inside the input.
  for (; 3 * i + 28 <= 3 * count; i += 8) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i + 12));
    const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_shuffle_epi8(pixels, widen));
  }
  Format1To32(in + 3 * i, out + 4 * i, count - i);
}
constexpr Converters kAvx2 = {Avx2Format0To16, Avx2Format0To32, Avx2Format1To16, Avx2Format1To32};
#endif

// Picked once: the processor does not change under a running process.
const Converters& Chosen() {
  static const Converters& chosen = []() -> const Converters& {
#if CONVERSION_HAS_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return kAvx2;
#endif
    return kBaseline;
  }();
  return chosen;
}

}  // namespace

void ConvertFormat0To16(const uint8_t* in, uint8_t* out, size_t count) { Chosen().format0To16(in, out, count); }
void ConvertFormat0To32(const uint8_t* in, uint8_t* out, size_t count) { Chosen().format0To32(in, out, count); }
void ConvertFormat1To16(const uint8_t* in, uint8_t* out, size_t count) { Chosen().format1To16(in, out, count); }
void ConvertFormat1To32(const uint8_t* in, uint8_t* out, size_t count) { Chosen().format1To32(in, out, count); }

uint32_t ScreenColorKey(uint32_t colorKey, uint8_t bitsPerPixel) {
  const uint32_t r = colorKey & 0xFF;
  const uint32_t g = (colorKey >> 8) & 0xFF;
  const uint32_t b = (colorKey >> 16) & 0xFF;
  if (bitsPerPixel == 32) return (r << 16) | (g << 8) | b;
  const uint32_t key = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
  return (key & 0x8000) != 0 ? key | 0xFFFF0000u : key;
}
