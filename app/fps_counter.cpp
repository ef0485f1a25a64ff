/*
 * Counts frames and turns each closed window into a rate: 30 frames over 600 ms give 50.0.
 */
#include "app/fps_counter.h"

void FpsCounter::Update(uint32_t now) {
  ++frameCount;
  const uint32_t elapsed = now - lastTick;
  if (elapsed > intervalMs) {
    framesPerSecond = static_cast<double>(frameCount) / static_cast<double>(elapsed) * 1000.0;
    lastTick = now;
    frameCount = 0;
  }
}
