/*
 * Keeps a packed copy of the last frame and compares each new image with it row by row, so that a
 * log line gives the band of rows a present changed.
 */
#include "hosts/sdl/present_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstring>

namespace platform::sdl {

std::unique_ptr<PresentLog> PresentLog::Open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open the present log %s: %s\n", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  return std::unique_ptr<PresentLog>(new PresentLog(file));
}

void PresentLog::Record(uint64_t steadyMicroseconds, const ImageView& image) {
  const bool sameSize = image.width == width_ && image.height == height_;
  const size_t rowBytes = static_cast<size_t>(image.width) * sizeof(uint32_t);
  int32_t first = -1;
  int32_t last = -1;
  // With a new size there is no row to compare with: all are copied and the range is the whole
  // image, 0 to 479 for a height of 480.
  if (!sameSize) {
    width_ = image.width;
    height_ = image.height;
    previous_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    first = 0;
    last = height_ - 1;
  }
  for (int32_t y = 0; y < height_; ++y) {
    const uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitchPixels;
    uint32_t* kept = previous_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    if (sameSize && std::memcmp(row, kept, rowBytes) == 0) continue;
    std::memcpy(kept, row, rowBytes);
    // Rows 3 and 7 changed give "3 7", though those between are the same.
    if (first < 0) first = y;
    last = y;
  }
  // Buffered: the file is complete once the host is gone (the client ended).
  std::fprintf(file_.get(), "%" PRIu64 " %d %d\n", steadyMicroseconds, first, last);
}

}  // namespace platform::sdl
