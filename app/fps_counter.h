#pragma once

#include <cstdint>

// Frames per second measured over windows of a little more than `intervalMs`.
struct FpsCounter {
  uint32_t frameCount = 0;
  uint32_t intervalMs = 500;
  uint32_t lastTick = 0;
  double framesPerSecond = 0.0;

  // Counts one frame at tick `now`; closes the measuring window once more than `intervalMs`
  // have passed. Differences are unsigned, so a wrap of the tick counter costs nothing.
  void Update(uint32_t now);
};
