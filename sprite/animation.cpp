/*
 * Steps a frame index through an action's delays by comparing g_frameTime with the tick at which
 * the current frame began. Advance does nothing until SetAction has attached a timing and Start
 * has set the clock running.
 */
#include "sprite/animation.h"

#include "sprite/frame_globals.h"
#include "sprite/sprite_frame.h"

void Animation::SetAction(const FrameTiming& newTiming) {
  frameIndex = 0;
  timing = &newTiming;
  attachPending = false;
}

void Animation::Start() {
  frameIndex = 0;
  frameStart = g_frameTime;
  running = true;
}

void Animation::Stop() {
  frameIndex = 0;
  running = false;
}

bool Animation::Advance() {
  if (timing == nullptr || !running) return false;
  const uint32_t now = g_frameTime;
  if (frameIndex >= 0 && frameIndex < timing->frameCount) {
    // A delay of 100 at speed 2 gives 50; the strict comparison moves on at 51 ticks.
    const float shown = timing->delays[frameIndex] * (1.0f / speed);
    // The tick difference stays right across a wrap of the 32-bit tick count.
    const uint32_t elapsed = now - frameStart;
    if (shown < static_cast<double>(elapsed)) {
      ++frameIndex;
      frameStart = now;
    }
  }
  if (frameIndex < timing->frameCount) return false;
  if (looping) {
    frameIndex = 0;
    return false;
  }
  running = false;
  frameIndex = timing->frameCount - 1;
  return true;
}

int32_t Animation::CurrentFrame() const { return frameIndex; }
