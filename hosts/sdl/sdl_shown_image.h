// The program's picture the window shows now, kept so that a present of the very same pixels
// can leave the window as it is instead of uploading and compositing it again, and so that the
// host can show it again by itself when the window lost it (exposed, resized) or its
// composition box changed, while the program, whose picture has not changed, draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host.h"

namespace platform::sdl {

class ShownImage {
 public:
  // True when `image` differs from the one kept (or nothing is kept); the image is kept then.
  bool Replace(const ImageView& image);
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // The kept picture; valid until the next Replace.
  ImageView View() const { return ImageView{pixels_.data(), width_, height_, width_}; }

 private:
  std::vector<uint32_t> pixels_;  // rows packed
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace platform::sdl
