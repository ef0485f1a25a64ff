// The decoded pixels one run of a tool may hold: images read and frames made. An input cannot
// claim more than this, however small it is (a PNG of a few bytes that declares 16384 x 16384,
// one image used by many frames, a tile scaled up many times): what would exceed it is
// refused with one line instead of taking gigabytes.
#pragma once

#include <cstdint>
#include <string>

namespace content {

// 64 Mi pixels: 256 MiB as 8-bit RGBA, an 8192 x 8192 image.
inline constexpr uint64_t kRunPixelBudget = uint64_t{64} << 20;

class PixelBudget {
 public:
  explicit PixelBudget(uint64_t pixels = kRunPixelBudget) : left_(pixels) {}

  uint64_t Left() const { return left_; }
  // Takes `pixels` for `what` (named in the message); false with one line in `error` when
  // they are more than what is left.
  bool Take(uint64_t pixels, const std::string& what, std::string& error) {
    if (pixels > left_) {
      error = what + " would take the decoded pixels of this run past " + std::to_string(kRunPixelBudget) +
              " (256 MiB)";
      return false;
    }
    left_ -= pixels;
    return true;
  }

 private:
  uint64_t left_;
};

}  // namespace content
