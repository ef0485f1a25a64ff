#include "hosts/sdl/sdl_pacing.h"

#include <algorithm>

namespace platform::sdl {

namespace {

constexpr int32_t kDefaultHertz = 60;

}  // namespace

void FramePacer::SetRefreshRate(int32_t hertz) {
  intervalNs_ = 1'000'000'000ull / static_cast<uint64_t>(hertz > 0 ? hertz : kDefaultHertz);
}

uint64_t FramePacer::RestUntil(uint64_t now, uint32_t requestedMs) {
  const uint64_t asked = now + static_cast<uint64_t>(requestedMs) * 1'000'000ull;
  if (now >= nextFrame_ + intervalNs_) {
    // First frame, or a frame that took longer than the interval: drawing again at once is
    // the best the loop can do.
    nextFrame_ = asked;
    return asked;
  }
  // The slot we are in (or before) was used by the frame just drawn, whether it came on time
  // or early for input: the next one is a whole interval on.
  if (now >= nextFrame_) nextFrame_ += intervalNs_;
  return std::max(nextFrame_, asked);
}

}  // namespace platform::sdl
