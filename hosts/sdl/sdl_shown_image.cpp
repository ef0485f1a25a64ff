/*
 * Keeps a packed copy of the last picture and reports whether a new one differs, comparing row by
 * row because the source rows may be padded.
 */
#include "hosts/sdl/sdl_shown_image.h"

#include <cstddef>
#include <cstring>

namespace platform::sdl {

bool ShownImage::Replace(const ImageView& image) {
  const size_t rowBytes = static_cast<size_t>(image.width) * sizeof(uint32_t);
  const auto row = [&image](int32_t y) { return image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitchPixels; };
  const auto kept = [this](int32_t y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); };
  if (image.width == width_ && image.height == height_) {
    int32_t y = 0;
    while (y < height_ && std::memcmp(row(y), kept(y), rowBytes) == 0) ++y;
    if (y == height_) return false;
    // Rows before y were just found equal, so copying starts at the first that differs.
    for (; y < height_; ++y) std::memcpy(kept(y), row(y), rowBytes);
    return true;
  }
  // The size must be set before copying, since kept() finds its rows by width_.
  width_ = image.width;
  height_ = image.height;
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int32_t y = 0; y < height_; ++y) std::memcpy(kept(y), row(y), rowBytes);
  return true;
}

}  // namespace platform::sdl
