/*
 * Computes how the image is scaled and centred in the output, and converts positions both ways
 * with that result. ComputeLayout fills a ViewLayout, which the two conversions then read, so it
 * must be computed again when a size changes. Mouse positions go from window points to output
 * pixels to image pixels, and rectangles go the opposite way. StartScale stands apart and needs
 * only the sizes passed to it.
 */
#include "hosts/sdl/sdl_layout.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

ViewLayout ComputeLayout(int32_t imageWidth, int32_t imageHeight, int32_t outputWidth,
                         int32_t outputHeight, int32_t windowWidth, int32_t windowHeight) {
  ViewLayout layout;
  if (imageWidth <= 0 || imageHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
    layout.imageWidth = std::max(imageWidth, 0);
    layout.imageHeight = std::max(imageHeight, 0);
    return layout;
  }
  layout.imageWidth = imageWidth;
  layout.imageHeight = imageHeight;
  // A 640x480 image in 1920x1080 gets min(3, 2) = 2 and offsets 320 and 60. An output smaller than
  // the image divides to 0, which is raised to 1.
  layout.scale = std::max(1, std::min(outputWidth / imageWidth, outputHeight / imageHeight));
  // 64-bit: a huge image times the factor must not overflow before the halving.
  layout.offsetX = static_cast<int32_t>((int64_t{outputWidth} - int64_t{imageWidth} * layout.scale) / 2);
  layout.offsetY = static_cast<int32_t>((int64_t{outputHeight} - int64_t{imageHeight} * layout.scale) / 2);
  // Without a window size the ratios stay 1.0, so ToWindowAxis never divides by zero.
  if (windowWidth > 0 && windowHeight > 0) {
    layout.pixelsPerPointX = static_cast<double>(outputWidth) / windowWidth;
    layout.pixelsPerPointY = static_cast<double>(outputHeight) / windowHeight;
  }
  return layout;
}

namespace {

std::optional<int32_t> ToImageAxis(int32_t windowPos, double pixelsPerPoint, int32_t offset, int32_t scale,
                                   int32_t imageSize) {
  const double pixel = std::floor(windowPos * pixelsPerPoint);
  // Floor, not truncation: with offset 320 and scale 2, pixel 319 gives -0.5, which must become -1
  // and be refused rather than land on image pixel 0.
  const double image = std::floor((pixel - offset) / scale);
  if (image < 0.0 || image >= imageSize) return std::nullopt;
  return static_cast<int32_t>(image);
}

LONG ToWindowAxis(LONG imagePos, int32_t offset, int32_t scale, double pixelsPerPoint) {
  const double pixel = static_cast<double>(imagePos) * scale + offset;
  return static_cast<LONG>(std::lround(pixel / pixelsPerPoint));
}

}  // namespace

std::optional<POINT> WindowToImage(const ViewLayout& layout, int32_t windowX, int32_t windowY) {
  const auto x = ToImageAxis(windowX, layout.pixelsPerPointX, layout.offsetX, layout.scale, layout.imageWidth);
  const auto y = ToImageAxis(windowY, layout.pixelsPerPointY, layout.offsetY, layout.scale, layout.imageHeight);
  if (!x || !y) return std::nullopt;
  return POINT{*x, *y};
}

int32_t StartScale(int32_t imageWidth, int32_t imageHeight, int32_t usableWidth, int32_t usableHeight,
                   double pixelsPerPoint) {
  // Written as a negated comparison so that a NaN ratio is caught too.
  if (imageWidth <= 0 || imageHeight <= 0 || usableWidth <= 0 || usableHeight <= 0 || !(pixelsPerPoint > 0.0)) {
    return 1;
  }
  const double width = usableWidth * pixelsPerPoint * 0.75;
  const double height = usableHeight * pixelsPerPoint * 0.75;
  const double factor = std::floor(std::min(width / imageWidth, height / imageHeight));
  // Clamped while still a double, so the cast stays in range; an image too big for the desktop
  // still opens at 1.
  return static_cast<int32_t>(std::clamp(factor, 1.0, 64.0));
}

RECT ImageToWindow(const ViewLayout& layout, const RECT& imageRect) {
  return RECT{ToWindowAxis(imageRect.left, layout.offsetX, layout.scale, layout.pixelsPerPointX),
              ToWindowAxis(imageRect.top, layout.offsetY, layout.scale, layout.pixelsPerPointY),
              ToWindowAxis(imageRect.right, layout.offsetX, layout.scale, layout.pixelsPerPointX),
              ToWindowAxis(imageRect.bottom, layout.offsetY, layout.scale, layout.pixelsPerPointY)};
}

}  // namespace platform::sdl
