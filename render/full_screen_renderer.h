#pragma once

#include "render/renderer.h"

// Takes the display exclusively in the renderer's mode and shows frames with a flip chain
// of one back buffer; each frame is drawn into a separate system-memory surface first.
class FullScreenRenderer : public Renderer {
 public:
  HRESULT CreateDevice() override;
  HRESULT Present() override;
  // The whole draw surface: Present copies all of it.
  RECT ShownArea() override;
};
