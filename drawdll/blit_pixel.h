// One-pixel operations shared by the scalar reference and the vector kernels' tails, so that
// every path has the same arithmetic.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t LoadPixel32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint16_t LoadPixel16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void StorePixel32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void StorePixel16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// x / 255 rounded to nearest, for x up to 255 * 255 (never a tie: 255 is odd).
inline uint32_t DivideBy255(uint32_t x) { return (x + 127) / 255; }

inline uint32_t BlendChannel(uint32_t s, uint32_t d, uint32_t alpha) {
  return DivideBy255(s * alpha + d * (255 - alpha));
}
inline uint32_t HalfChannel(uint32_t s, uint32_t d) { return (s + d + 1) >> 1; }

// 32-bit: blue, green, red blended; the top byte of the result is 0.
inline uint32_t Blend32(uint32_t s, uint32_t d, uint32_t alpha) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= BlendChannel((s >> shift) & 0xFF, (d >> shift) & 0xFF, alpha) << shift;
  }
  return out;
}
inline uint32_t Half32(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= HalfChannel((s >> shift) & 0xFF, (d >> shift) & 0xFF) << shift;
  }
  return out;
}

// 5-6-5: red bits 11-15, green 5-10, blue 0-4, each blended at its own width.
inline uint16_t Blend16(uint32_t s, uint32_t d, uint32_t alpha) {
  const uint32_t r = BlendChannel(s >> 11, d >> 11, alpha);
  const uint32_t g = BlendChannel((s >> 5) & 0x3F, (d >> 5) & 0x3F, alpha);
  const uint32_t b = BlendChannel(s & 0x1F, d & 0x1F, alpha);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
inline uint16_t Half16(uint32_t s, uint32_t d) {
  const uint32_t r = HalfChannel(s >> 11, d >> 11);
  const uint32_t g = HalfChannel((s >> 5) & 0x3F, (d >> 5) & 0x3F);
  const uint32_t b = HalfChannel(s & 0x1F, d & 0x1F);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// The per-pixel bodies, for a run starting at pixel `i`.
inline void KeyedTail32(uint8_t* dst, const uint8_t* src, size_t i, size_t count, uint32_t key) {
  for (; i < count; ++i) {
    const uint32_t s = LoadPixel32(src + 4 * i);
    if (s != key) StorePixel32(dst + 4 * i, s);
  }
}
inline void KeyedTail16(uint8_t* dst, const uint8_t* src, size_t i, size_t count, uint32_t key) {
  const uint16_t key16 = static_cast<uint16_t>(key);
  for (; i < count; ++i) {
    const uint16_t s = LoadPixel16(src + 2 * i);
    if (s != key16) StorePixel16(dst + 2 * i, s);
  }
}
inline void BlendTail32(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t i,
                        size_t count, uint32_t key) {
  for (; i < count; ++i) {
    const uint32_t s = LoadPixel32(src + 4 * i);
    if (s == key) continue;
    const uint32_t d = LoadPixel32(dst + 4 * i);
    StorePixel32(dst + 4 * i, plane != nullptr ? Blend32(s, d, plane[i]) : Half32(s, d));
  }
}
inline void BlendTail16(uint8_t* dst, const uint8_t* src, const uint8_t* plane, size_t i,
                        size_t count, uint32_t key) {
  const uint16_t key16 = static_cast<uint16_t>(key);
  for (; i < count; ++i) {
    const uint16_t s = LoadPixel16(src + 2 * i);
    if (s == key16) continue;
    const uint16_t d = LoadPixel16(dst + 2 * i);
    StorePixel16(dst + 2 * i, plane != nullptr ? Blend16(s, d, plane[i]) : Half16(s, d));
  }
}
