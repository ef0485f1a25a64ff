// Where the program's image lands in the host window: scaled by the largest whole factor
// that fits, centred (letter-boxed), and how window positions map back to image pixels.
// Kept free of SDL so the arithmetic can be tested on its own.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/win32.h"

namespace platform::sdl {

struct ViewLayout {
  int32_t imageWidth = 0;   // the program's pixels
  int32_t imageHeight = 0;
  int32_t scale = 1;        // whole factor, at least 1
  int32_t offsetX = 0;      // top-left of the scaled image in output pixels; negative when
  int32_t offsetY = 0;      // the output is smaller than the image (it is then cropped)
  // Output pixels per window point; above 1 on a high-density display where the window's
  // size is counted in points.
  double pixelsPerPointX = 1.0;
  double pixelsPerPointY = 1.0;
};

// outputWidth/Height: the drawable size in pixels; windowWidth/Height: the window's size in the
// units mouse events use. Degenerate sizes (zero or negative) give a 1:1 layout at the origin.
ViewLayout ComputeLayout(int32_t imageWidth, int32_t imageHeight, int32_t outputWidth,
                         int32_t outputHeight, int32_t windowWidth, int32_t windowHeight);

// A window position (mouse event units) as an image pixel; nothing when it lies on a bar or
// outside the window, where the program's own window does not reach.
std::optional<POINT> WindowToImage(const ViewLayout& layout, int32_t windowX, int32_t windowY);

// The whole factor a new window opens at: the largest that fits the image into three quarters
// of the usable desktop (given in points), counted in drawable pixels; at least 1.
int32_t StartScale(int32_t imageWidth, int32_t imageHeight, int32_t usableWidth, int32_t usableHeight,
                   double pixelsPerPoint);

// An image rectangle in window units (for the input method's candidate window).
RECT ImageToWindow(const ViewLayout& layout, const RECT& imageRect);

}  // namespace platform::sdl
