#include "render/windowed_renderer.h"

#include <algorithm>

WindowedRenderer::~WindowedRenderer() { WindowedRenderer::Release(); }

HRESULT WindowedRenderer::CreateDevice() {
  HRESULT hr = OpenDevice(DDSCL_NORMAL);
  if (hr != DD_OK) return hr;

  DDSURFACEDESC2 primary = ClearedSurfaceDescription();
  primary.dwFlags = DDSD_CAPS;
  primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY;
  hr = device->CreateSurface(&primary, &primarySurface, nullptr);
  if (hr != DD_OK) return FatalResult("CreateSurface failed with Err : %d", hr);

  // The back buffer has the size of the whole screen, not of the window.
  DDSURFACEDESC2 back = ClearedSurfaceDescription();
  back.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  back.dwWidth = static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN));
  back.dwHeight = static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN));
  hr = device->CreateSurface(&back, &backSurface, nullptr);
  if (hr != DD_OK) return FatalResult("CreateSurface failed with Err : %d", hr);

  // A renderer without its clipper would leave the frame loop without a draw surface, so a
  // failing clipper step is fatal like every other checked call.
  hr = device->CreateClipper(0, &clipper, nullptr);
  if (hr != DD_OK) return FatalResult("CreateClipper failed with Err : %d", hr);
  hr = clipper->SetHWnd(0, window);
  if (hr != DD_OK) return FatalResult("SetHWnd failed with Err : %d", hr);
  hr = primarySurface->SetClipper(clipper);
  if (hr != DD_OK) return FatalResult("SetClipper failed with Err : %d", hr);

  drawSurface = backSurface;
  return 0;
}

HRESULT WindowedRenderer::Present() {
  // The client area, not the whole window: the caption and border would hide the picture's
  // edges and put it off from the mouse, whose positions are client coordinates.
  RECT sourceRect = {0, 0, 0, 0};
  GetClientRect(window, &sourceRect);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  RECT screenRect = sourceRect;
  OffsetRect(&screenRect, origin.x, origin.y);
  const HRESULT hr = primarySurface->Blt(&screenRect, backSurface, &sourceRect, DDBLT_WAIT, nullptr);
  return DrawingResult(hr, "Flip failed with Err : %d", primarySurface, backSurface);
}

RECT WindowedRenderer::ShownArea() {
  RECT shown = SurfaceArea(backSurface);
  RECT client;
  if (!GetClientRect(window, &client)) return shown;
  shown.right = std::clamp<LONG>(client.right, 0, shown.right);
  shown.bottom = std::clamp<LONG>(client.bottom, 0, shown.bottom);
  return shown;
}

void WindowedRenderer::Release() {
  if (clipper != nullptr) {
    clipper->Release();
    clipper = nullptr;
  }
  Renderer::Release();
}
