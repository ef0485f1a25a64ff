#pragma once

#include "render/renderer.h"

// Draws each frame into a screen-sized system-memory back buffer and copies the window's
// part of it to the primary surface.
class WindowedRenderer : public Renderer {
 public:
  HRESULT CreateDevice() override;
  HRESULT Present() override;
  void Release() override;
  ~WindowedRenderer() override;

  IDirectDrawClipper* clipper = nullptr;
};
