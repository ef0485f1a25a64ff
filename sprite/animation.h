#pragma once

#include <cstdint>

struct FrameTiming;

// A frame clock owned by each animated object, driven by g_frameTime.
class Animation {
 public:
  // Attaches an action's timing: frame 0, no attach pending. `timing` must outlive the
  // attachment (it points into a Sprite, and sprites stay loaded).
  void SetAction(const FrameTiming& timing);
  // Runs from frame 0 at the current g_frameTime.
  void Start();
  // Idle at frame 0.
  void Stop();
  // Moves on at most one frame once the current frame's delay / speed has passed. True
  // exactly when a non-looping run has just ended (the clock then rests on the last frame).
  // Elapsed time is measured as a tick difference, so a wrap of the tick count is harmless.
  bool Advance();
  int32_t CurrentFrame() const;

  bool attachPending = true;  // the next GetFrame with this Animation attaches its action
  bool looping = false;       // a run wraps to frame 0 instead of ending
  float speed = 1.0f;         // each frame lasts delay * (1 / speed) milliseconds
  int32_t frameIndex = 0;
  bool running = false;
  uint32_t frameStart = 0;    // g_frameTime at which the current frame began
  const FrameTiming* timing = nullptr;  // not owned
};
