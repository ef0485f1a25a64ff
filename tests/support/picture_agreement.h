// How far two pictures of the same map agree when drawn by different renderers that resample
// differently: both are laid over black, lined up by what they draw, and compared block by
// block on the blocks either one draws.
#pragma once

#include <cstdint>

#include "content/png_image.h"

namespace testsupport {

struct Agreement {
  int32_t blocks = 0;   // blocks where either picture draws something
  int32_t agreeing = 0;
  int32_t shiftX = 0;   // where `mine` lies on `reference` at the best line-up
  int32_t shiftY = 0;
  double Fraction() const { return blocks == 0 ? 0.0 : static_cast<double>(agreeing) / blocks; }
};

// Blocks of `block` x `block` pixels agree when their mean colours differ by at most
// `tolerance` in every channel. Pictures are lined up by the corners of what they draw, then
// the best of the line-ups within `slack` pixels of that is taken.
Agreement ComparePictures(const content::RgbaImage& mine, const content::RgbaImage& reference, int32_t block = 4,
                          int32_t tolerance = 24, int32_t slack = 2);

}  // namespace testsupport
