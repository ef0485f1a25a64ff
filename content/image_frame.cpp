/*
 * Converts an image rectangle in one pass, reducing the key and each pixel to their stored form
 * before comparing them. Pixels and alpha plane are built in local vectors and moved into the
 * frame at the end, so a refused image leaves the frame as it was.
 */
#include "content/image_frame.h"

#include <cstdio>

namespace content {

uint32_t StoredRgb(uint32_t rgb, uint8_t pixelFormat) {
  // Format 0 clears the low bits: 0xFF8041 becomes 0xF88040.
  return pixelFormat == 0 ? rgb & 0xF8FCF8u : rgb & 0xFFFFFFu;
}

std::string RgbText(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
  return text;
}

bool ImageToFramePixels(const RgbaImage& image, const ImageRect& rect, const FramePixelOptions& options,
                        SpriteFileFrame& frame, std::string& error) {
  if (rect.width > kMaxFrameSide || rect.height > kMaxFrameSide) {
    error = std::to_string(rect.width) + " x " + std::to_string(rect.height) + " pixels is larger than " +
            std::to_string(kMaxFrameSide) + " a side, the most a frame can have";
    return false;
  }
  const uint32_t key = StoredRgb(options.colorKeyRgb, options.pixelFormat);
  const size_t area = static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height);
  std::vector<uint32_t> pixels(area);
  std::vector<uint8_t> plane;
  if (options.translucent) plane.resize(area);

  for (int32_t y = 0; y < rect.height; ++y) {
    for (int32_t x = 0; x < rect.width; ++x) {
      const uint32_t argb = image.Argb(rect.x + x, rect.y + y);
      const uint8_t alpha = static_cast<uint8_t>(argb >> 24);
      const uint32_t rgb = StoredRgb(argb, options.pixelFormat);
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(rect.width) + static_cast<size_t>(x);
      // Stored colours are compared, since different source colours can meet: in format 0,
      // 0xFF03FF becomes 0xF800F8, the default key.
      if (alpha != 0 && rgb == key) {
        error = RgbText(key) + " is also the colour of a visible pixel at (" + std::to_string(rect.x + x) +
                ", " + std::to_string(rect.y + y) + ")";
        return false;
      }
      pixels[i] = alpha == 0 ? key : rgb;
      if (options.translucent) plane[i] = alpha;
    }
  }

  // The side check at the top makes these casts to 16 bits fit.
  frame.width = static_cast<uint16_t>(rect.width);
  frame.height = static_cast<uint16_t>(rect.height);
  frame.hasPixels = true;
  frame.pixels = std::move(pixels);
  frame.plane = std::move(plane);
  // The key field has red in its low byte.
  frame.colorKey = ((key >> 16) & 0xFF) | (key & 0xFF00) | ((key & 0xFF) << 16);
  // Only bit 0 is set; flags the caller has already put in the frame stay.
  if (options.translucent) frame.flags |= 1u;
  return true;
}

}  // namespace content
