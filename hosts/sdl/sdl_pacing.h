// When the desktop host's frame loop may draw again: frames on a grid at the display's refresh
// interval, so a still picture costs one frame a refresh instead of one a millisecond.
#pragma once

#include <cstdint>

namespace platform::sdl {

class FramePacer {
 public:
  // Refresh rate in Hz; 0 or less (a display that does not say) counts as 60.
  void SetRefreshRate(int32_t hertz);
  uint64_t IntervalNs() const { return intervalNs_; }

  // The time (nanoseconds, steady clock) until which a Sleep(requestedMs) that starts at `now`
  // rests, unless input comes first: the next free slot of the grid, and at least the time
  // asked for. A loop more than a frame behind the grid is not held back: it only rests the
  // time asked for, and the grid starts again from there.
  uint64_t RestUntil(uint64_t now, uint32_t requestedMs);

 private:
  uint64_t intervalNs_ = 1'000'000'000ull / 60;
  uint64_t nextFrame_ = 0;  // the slot the frame after the one just drawn is due at
};

}  // namespace platform::sdl
