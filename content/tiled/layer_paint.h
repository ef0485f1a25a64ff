// What a layer's look does to the pictures drawn from it: its opacity and tint, applied to a
// frame's straight-alpha pixels as Tiled applies them when it draws the layer.
#pragma once

#include <cstdint>

#include "content/png_image.h"

namespace tiled {

// 0..1 as 0..255, for frame keys and the alpha plane.
uint8_t OpacityByte(double opacity);

// Each colour channel multiplied by the tint's, each alpha by `alpha` / 255.
void PaintLayerLook(content::RgbaImage& image, uint8_t alpha, uint32_t tint);

}  // namespace tiled
