// The host that shows a real window through SDL2 and takes real keyboard, mouse and
// input-method events. Only the host's own main includes this; no SDL type leaks out.
#pragma once

#include <memory>

#include "platform/host.h"

namespace platform {

// Initialises SDL's video subsystem and returns the host, or nullptr (with the reason on
// stderr) when there is no display to show a window on. The window itself appears with the
// first Host::ShowWindow. The host shuts SDL down when destroyed.
std::unique_ptr<Host> CreateSdlHost();

}  // namespace platform
