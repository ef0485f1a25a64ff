/*
 * Bakes opacity and tint into the pixels in place, with integer arithmetic.
 */
#include "content/tiled/layer_paint.h"

#include <cmath>

namespace tiled {

uint8_t OpacityByte(double opacity) {
  // Negated so that NaN gives 0 too.
  if (!(opacity > 0)) return 0;
  if (opacity >= 1) return 255;
  return static_cast<uint8_t>(std::lround(opacity * 255));
}

void PaintLayerLook(content::RgbaImage& image, uint8_t alpha, uint32_t tint) {
  if (alpha == 255 && tint == 0xFFFFFF) return;
  const uint32_t red = (tint >> 16) & 0xFF;
  const uint32_t green = (tint >> 8) & 0xFF;
  const uint32_t blue = tint & 0xFF;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    uint8_t* p = &image.rgba[i];
    // Adding 127 rounds to nearest: 100 under a tint of 130 gives 13127 / 255 = 51, where plain
    // division gives 50.
    p[0] = static_cast<uint8_t>((p[0] * red + 127) / 255);
    p[1] = static_cast<uint8_t>((p[1] * green + 127) / 255);
    p[2] = static_cast<uint8_t>((p[2] * blue + 127) / 255);
    p[3] = static_cast<uint8_t>((p[3] * uint32_t{alpha} + 127) / 255);
  }
}

}  // namespace tiled
