// The image the window shows now, kept so that a present of the very same pixels (a still
// picture, drawn again every frame) can leave the window as it is instead of uploading and
// compositing it again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host.h"

namespace platform::sdl {

class ShownImage {
 public:
  // True when `image` differs from the one kept (or nothing is kept); the image is kept then.
  bool Replace(const ImageView& image);
  // The window lost what it showed (exposed, resized, a new view): the next present draws.
  void Forget() { width_ = 0; height_ = 0; }

 private:
  std::vector<uint32_t> pixels_;  // rows packed
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace platform::sdl
