#include "sprite/pixel_conversion.h"

// Byte-wise stores keep the output little-endian on any host; compilers merge them.

void ConvertFormat0To16(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    out[2 * i] = in[2 * i + 1];
    out[2 * i + 1] = in[2 * i];
  }
}

void ConvertFormat0To32(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = (static_cast<uint32_t>(in[2 * i]) << 8) | in[2 * i + 1];
    // Each channel lands in the top bits of its byte; the low bits stay zero.
    out[4 * i] = static_cast<uint8_t>((v & 0x1F) << 3);
    out[4 * i + 1] = static_cast<uint8_t>(((v >> 5) & 0x3F) << 2);
    out[4 * i + 2] = static_cast<uint8_t>((v >> 11) << 3);
    out[4 * i + 3] = 0;
  }
}

void ConvertFormat1To16(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t b = in[3 * i];
    const uint32_t g = in[3 * i + 1];
    const uint32_t r = in[3 * i + 2];
    const uint32_t v = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
    out[2 * i] = static_cast<uint8_t>(v);
    out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
}

void ConvertFormat1To32(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    out[4 * i] = in[3 * i];
    out[4 * i + 1] = in[3 * i + 1];
    out[4 * i + 2] = in[3 * i + 2];
    out[4 * i + 3] = 0;
  }
}
