// Arbitrary bytes as a PNG image, as the content tools read them: read or refused with a
// reason, never an image larger than the reader's limit, and a small image read back the same
// after writing it out again.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/png_image.h"
#include "fuzz/fuzz_entry.h"

CLIENT_FUZZ_TARGET(FuzzPngImage) {
  content::RgbaImage image;
  std::string error;
  if (!content::ReadPngBytes(data, size, image, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(image.width > 0 && image.height > 0);
  FUZZ_CHECK(image.width <= content::kMaxPngSide && image.height <= content::kMaxPngSide);
  FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  if (int64_t{image.width} * image.height > 64 * 64) return 0;
  // The round trip through the writer, in memory.
  char* buffer = nullptr;
  size_t length = 0;
  std::FILE* file = open_memstream(&buffer, &length);
  FUZZ_CHECK(file != nullptr);
  std::vector<uint32_t> pixels(image.rgba.size() / 4);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) pixels[static_cast<size_t>(y) * image.width + x] = image.Argb(x, y);
  const bool written = content::WritePngPixels(file, pixels.data(), image.width, image.height, image.width,
                                               content::PngChannels::Rgba);
  std::fclose(file);
  FUZZ_CHECK(written);
  content::RgbaImage again;
  FUZZ_CHECK(content::ReadPngBytes(reinterpret_cast<const uint8_t*>(buffer), length, again, error));
  std::free(buffer);
  FUZZ_CHECK(again.width == image.width && again.height == image.height && again.rgba == image.rgba);
  return 0;
}
