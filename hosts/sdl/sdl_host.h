// The host that shows a real window through SDL2 and takes real keyboard, mouse and
// input-method events. Only the host's own main includes this; no SDL type leaks out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/host.h"

namespace platform {

struct SdlHostOptions {
  // Whole factor the window opens at; 0 picks the largest that fits three quarters of the
  // usable desktop.
  int32_t windowScale = 0;
  // Called with the next presented image (the program's own pixels, unscaled) after F12 was
  // pressed. The key still reaches the program as usual.
  std::function<void(const ImageView&)> onScreenshot;
};

// Initialises SDL's video subsystem and returns the host, or nullptr (with the reason on
// stderr) when there is no display to show a window on. The window itself appears with the
// first Host::ShowWindow. The host shuts SDL down when destroyed.
std::unique_ptr<Host> CreateSdlHost(SdlHostOptions options = {});

}  // namespace platform
