// The converters against each pixel's formula, for every length up to a few vector widths, so
// that the wide loops, their ends and the per-pixel tails all run. The input is allocated at
// its exact size: a converter that reads past it is caught by the address sanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "sprite/pixel_conversion.h"

namespace {

struct Converter {
  const char* name;
  void (*convert)(const uint8_t*, uint8_t*, size_t);
  size_t inBytes;
  size_t outBytes;
  uint32_t (*expected)(const uint8_t* in);
};

uint32_t From565BigEndian(const uint8_t* in) { return (uint32_t{in[0]} << 8) | in[1]; }

const Converter kConverters[] = {
    {"format 0 to 16", ConvertFormat0To16, 2, 2, From565BigEndian},
    {"format 0 to 32", ConvertFormat0To32, 2, 4,
     [](const uint8_t* in) {
       const uint32_t v = From565BigEndian(in);
       return ((v >> 11) << 19) | (((v >> 5) & 0x3F) << 10) | ((v & 0x1F) << 3);
     }},
    {"format 1 to 16", ConvertFormat1To16, 3, 2,
     [](const uint8_t* in) {
       return ((uint32_t{in[2]} & 0xF8) << 8) | ((uint32_t{in[1]} & 0xFC) << 3) | (uint32_t{in[0]} >> 3);
     }},
    {"format 1 to 32", ConvertFormat1To32, 3, 4,
     [](const uint8_t* in) { return (uint32_t{in[2]} << 16) | (uint32_t{in[1]} << 8) | in[0]; }},
};

TEST(PixelConversion, EveryLengthMatchesThePixelFormula) {
  std::mt19937 random(11);
  for (const Converter& c : kConverters) {
    for (size_t count = 0; count <= 100; ++count) {
      const size_t inSize = count * c.inBytes;
      auto in = std::make_unique<uint8_t[]>(inSize == 0 ? 1 : inSize);
      for (size_t i = 0; i < inSize; ++i) in[i] = static_cast<uint8_t>(random());
      // A guard pixel past the end shows a converter that writes one pixel too many.
      std::vector<uint8_t> out((count + 1) * c.outBytes, 0xA5);
      c.convert(in.get(), out.data(), count);
      for (size_t i = 0; i < count; ++i) {
        uint32_t got = 0;
        for (size_t b = 0; b < c.outBytes; ++b) got |= uint32_t{out[i * c.outBytes + b]} << (8 * b);
        ASSERT_EQ(got, c.expected(in.get() + i * c.inBytes)) << c.name << ", " << count << " pixels, pixel " << i;
      }
      for (size_t b = 0; b < c.outBytes; ++b) {
        ASSERT_EQ(out[count * c.outBytes + b], 0xA5) << c.name << ": wrote past " << count << " pixels";
      }
    }
  }
}

}  // namespace
