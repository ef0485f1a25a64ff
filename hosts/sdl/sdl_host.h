// The host that shows a real window through SDL2 and takes real keyboard, mouse and
// input-method events. Only the host's own main includes this; no SDL type leaks out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/host.h"

namespace platform {

struct SdlHostOptions {
  // Whole factor the window opens at; 0 picks the largest that fits three quarters of the
  // usable desktop.
  int32_t windowScale = 0;
  // Called with the next presented image (the program's own pixels, unscaled) after F12 was
  // pressed. The key still reaches the program as usual.
  std::function<void(const ImageView&)> onScreenshot;
  // Sleep as the platform's own: a plain wait of the time asked for, so the loop draws as fast
  // as it goes round, and every frame is shown. Otherwise Sleep rests until the display's next
  // refresh or input (not at all while messages wait), a frame the window already shows is
  // not shown again, and the host shows the last picture again by itself whenever the window
  // needs it (exposed, resized, a composition box), so the program may present only pictures
  // that changed.
  bool unpaced = false;
  // Called at the start of every Sleep, on the window's thread, between one frame and the
  // next: the program's own work on the core's world (reloading it after a save).
  std::function<void()> betweenFrames;
  // When set, every present appends a line to this file (present_log.h).
  std::string presentLogPath;
};

// Initialises SDL's video subsystem and returns the host, or nullptr (with the reason on
// stderr) when there is no display to show a window on. The window itself appears with the
// first Host::ShowWindow. The host shuts SDL down when destroyed.
std::unique_ptr<Host> CreateSdlHost(SdlHostOptions options = {});

}  // namespace platform
