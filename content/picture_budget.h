// The memory one run of a tool may give to pictures: images decoded, tiles cut from them,
// frames while they are made, and the sprite files they go into. An input cannot claim more
// than this however small it is (a PNG of a few bytes that declares 16384 x 16384, one image
// used by many frames, a tile scaled up many times): what would pass it is refused with one
// line before the memory is taken. Counted in bytes, as held, not in pixels: a frame being made
// holds several copies of its pixels.
#pragma once

#include <cstdint>
#include <string>

namespace content {

// 224 MiB: with the rest of what a tool holds (its code, the map, the parsed files), a run
// stays under 256 MiB. An image of 7680 x 7680 pixels (RGBA) fits alone.
inline constexpr uint64_t kRunPictureBytes = uint64_t{224} << 20;

class PictureBudget {
 public:
  explicit PictureBudget(uint64_t bytes = kRunPictureBytes) : left_(bytes) {}

  uint64_t Left() const { return left_; }
  // The most pixels an image decoded now may have, at 4 bytes a pixel.
  uint64_t PixelsLeft() const { return left_ / 4; }
  // Takes `bytes` for `what` (named in the message); false with one line in `error` when they
  // are more than what is left.
  bool Take(uint64_t bytes, const std::string& what, std::string& error) {
    if (bytes > left_) {
      error = what + " would take the memory this run gives to pictures past " +
              std::to_string(kRunPictureBytes >> 20) + " MiB";
      return false;
    }
    left_ -= bytes;
    return true;
  }
  // Hands back bytes taken for memory that has been let go.
  void Give(uint64_t bytes) { left_ += bytes; }

 private:
  uint64_t left_;
};

// Bytes taken from a budget for as long as this lives: for memory held only while a piece of
// work is done, given back when it ends however it ends.
class PictureCharge {
 public:
  explicit PictureCharge(PictureBudget& budget) : budget_(budget) {}
  PictureCharge(const PictureCharge&) = delete;
  PictureCharge& operator=(const PictureCharge&) = delete;
  ~PictureCharge() { Release(); }

  bool Take(uint64_t bytes, const std::string& what, std::string& error) {
    if (!budget_.Take(bytes, what, error)) return false;
    bytes_ += bytes;
    return true;
  }
  void Release() {
    budget_.Give(bytes_);
    bytes_ = 0;
  }

 private:
  PictureBudget& budget_;
  uint64_t bytes_ = 0;
};

}  // namespace content
