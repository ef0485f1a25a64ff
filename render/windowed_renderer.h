#pragma once

#include "render/renderer.h"

// Draws each frame into a screen-sized system-memory back buffer and copies the part the
// size of the window's client area, from the back buffer's top-left corner, to the client
// area on the primary surface.
class WindowedRenderer : public Renderer {
 public:
  HRESULT CreateDevice() override;
  HRESULT Present() override;
  void Release() override;
  // The client area's size from the back buffer's top-left corner: what Present copies.
  RECT ShownArea() override;
  ~WindowedRenderer() override;

  IDirectDrawClipper* clipper = nullptr;
};
