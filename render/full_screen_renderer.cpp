/*
 * Sets up an exclusive display mode, a primary surface with one attached back buffer and a
 * separate draw surface, then shows each frame by copying the draw surface to the back buffer and
 * flipping. Each creation step needs the one before it, so the first failure ends the sequence.
 */
#include "render/full_screen_renderer.h"

HRESULT FullScreenRenderer::CreateDevice() {
  HRESULT hr = OpenDevice(DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  if (hr != DD_OK) return hr;

  hr = device->SetDisplayMode(width, height, static_cast<DWORD>(bitsPerPixel), 0, 0);
  if (hr != DD_OK) return FatalResult("SetDisplayMode failed with Err : %d", hr);

  DDSURFACEDESC2 chain = ClearedSurfaceDescription();
  chain.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  chain.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  chain.dwBackBufferCount = 1;
  hr = device->CreateSurface(&chain, &primarySurface, nullptr);
  if (hr != DD_OK) return FatalResult("CreateSurface failed with Err : %d", hr);

  // The back buffer was made together with the primary surface, so it is fetched from the chain,
  // not created.
  DDSCAPS2 backCaps = {};
  backCaps.dwCaps = DDSCAPS_BACKBUFFER;
  hr = primarySurface->GetAttachedSurface(&backCaps, &backSurface);
  if (hr != DD_OK) return FatalResult("CreateSurface failed with Err : %d", hr);

  DDSURFACEDESC2 draw = ClearedSurfaceDescription();
  draw.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  draw.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  draw.dwWidth = width;
  draw.dwHeight = height;
  hr = device->CreateSurface(&draw, &drawSurface, nullptr);
  if (hr != DD_OK) return FatalResult("CreateSurface failed with Err : %d", hr);
  return 0;
}

HRESULT FullScreenRenderer::Present() {
  HRESULT hr = backSurface->BltFast(0, 0, drawSurface, nullptr, DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY);
  // After a failed copy the back buffer lacks the new frame, so the flip is skipped.
  if (hr != DD_OK) return DrawingResult(hr, "Flip failed with Err : %d", backSurface, drawSurface);
  hr = primarySurface->Flip(nullptr, DDFLIP_WAIT);
  return DrawingResult(hr, "Flip failed with Err : %d", primarySurface);
}

RECT FullScreenRenderer::ShownArea() { return SurfaceArea(drawSurface); }
