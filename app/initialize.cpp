#include "app/initialize.h"

#include <cstdlib>
#include <new>

#include "app/globals.h"
#include "app/world_setup.h"
#include "render/full_screen_renderer.h"
#include "render/windowed_renderer.h"

namespace {

// The renderer itself stays until the process ends; only its DirectDraw objects are let go
// first. A DirectDraw whose driver runs a thread of its own (Wine's, over OpenGL) otherwise
// has that thread torn down under it while the process exits, which crashed the client at
// about every other Escape.
void ReleaseRendererAtExit() {
  if (g_renderer != nullptr) g_renderer->Release();
}

}  // namespace

bool Initialize() {
  // Whichever way the process ends: the quit message or a fatal report.
  static const bool releaseAtExit = std::atexit(ReleaseRendererAtExit) == 0;
  (void)releaseAtExit;

  // The renderer is stored before Init so that anything reporting from inside Init already
  // finds it. A renderer that cannot be allocated fails start-up like a failed loader.
  if (g_fullScreen) {
    g_renderer = new (std::nothrow) FullScreenRenderer();
    if (g_renderer == nullptr) return false;
    g_renderer->Init(g_hwnd, /*width=*/640, /*height=*/480, /*bitsPerPixel=*/32);
  } else {
    g_renderer = new (std::nothrow) WindowedRenderer();
    if (g_renderer == nullptr) return false;
    // The windowed back-end sizes its surfaces itself.
    g_renderer->Init(g_hwnd, /*width=*/0, /*height=*/0, /*bitsPerPixel=*/32);
  }
  g_bitsPerPixel = 32;

  return SetUpWorld() == WorldSetup::kDone;
}
