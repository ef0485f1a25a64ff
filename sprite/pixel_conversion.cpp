#include "sprite/pixel_conversion.h"

#include <bit>
#include <cstring>

// Written as whole-pixel loads and stores so that the compiler vectorises the loops; each
// is built for AVX2 and for the baseline, the processor picking one when the program loads.
// The output is little-endian: stores go through the native order only on such a host.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define CONVERSION_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CONVERSION_CLONES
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

}  // namespace

CONVERSION_CLONES void ConvertFormat0To16(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) Store16(out + 2 * i, Format0Value(in + 2 * i));
}

CONVERSION_CLONES void ConvertFormat0To32(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = Format0Value(in + 2 * i);
    // Each channel lands in the top bits of its byte; the low bits stay zero.
    Store32(out + 4 * i, ((v >> 11) << 19) | (((v >> 5) & 0x3F) << 10) | ((v & 0x1F) << 3));
  }
}

CONVERSION_CLONES void ConvertFormat1To16(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t b = in[3 * i];
    const uint32_t g = in[3 * i + 1];
    const uint32_t r = in[3 * i + 2];
    Store16(out + 2 * i, ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
  }
}

CONVERSION_CLONES void ConvertFormat1To32(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t b = in[3 * i];
    const uint32_t g = in[3 * i + 1];
    const uint32_t r = in[3 * i + 2];
    Store32(out + 4 * i, (r << 16) | (g << 8) | b);
  }
}

uint32_t ScreenColorKey(uint32_t colorKey, uint8_t bitsPerPixel) {
  const uint32_t r = colorKey & 0xFF;
  const uint32_t g = (colorKey >> 8) & 0xFF;
  const uint32_t b = (colorKey >> 16) & 0xFF;
  if (bitsPerPixel == 32) return (r << 16) | (g << 8) | b;
  const uint32_t key = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
  return (key & 0x8000) != 0 ? key | 0xFFFF0000u : key;
}
