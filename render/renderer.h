#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "render/surface_buffer.h"

// DirectDraw behind one abstract class. Every operation but Release returns 0 on success;
// a failing checked call is fatal (ReportFatalError ends the process), and its HRESULT comes
// back only when ErrLog.txt cannot be opened.
//
// Lost surfaces are the exception: when a Lock, Blt, BltFast, GetDC or Flip fails with
// DDERR_SURFACELOST (the user switched away from the display, or its mode changed), the
// operation restores the surfaces (RestoreSurfaces) and returns DDERR_SURFACELOST without
// having done its work. The caller drops the rest of the frame; the next frame draws
// everything anew, since restored surfaces hold nothing worth showing.
//
// The ten operations are declared first and in this order on purpose: both back-ends share
// the order of the table of virtual operations.
class Renderer {
 public:
  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Stores the four values, then creates the device.
  virtual HRESULT Init(HWND window, uint16_t width, uint16_t height, uint8_t bitsPerPixel);
  virtual HRESULT CreateDevice() = 0;
  // Fills the whole surface, or only `area` when one is given (one platform fill either way);
  // `color` is a COLORREF (0x00BBGGRR).
  virtual HRESULT ColorFill(IDirectDrawSurface7* surface, COLORREF color, const RECT* area = nullptr);
  // An off-screen system-memory surface; the caller owns the reference.
  virtual HRESULT CreateSurface(uint16_t width, uint16_t height, IDirectDrawSurface7** surface);
  virtual HRESULT Present() = 0;
  virtual HRESULT SetColorKey(IDirectDrawSurface7* surface, COLORREF color);
  // Copies `source` (or its `sourceRect`) with its top-left corner at (x, y) of `destination`,
  // clipped to the destination.
  virtual HRESULT BltFast(IDirectDrawSurface7* destination, IDirectDrawSurface7* source, int32_t x,
                          int32_t y, RECT* sourceRect, DWORD flags);
  // Describes the surface's pixel memory, whole or within `clip` (clamped in place). The memory
  // stays valid and writable after the call: our surfaces never move their pixels, so the
  // frame can be drawn in software between this call, DrawText and Present.
  virtual HRESULT GetSurfaceBuffer(IDirectDrawSurface7* surface, SurfaceBuffer* buffer, RECT* clip);
  // Text in the ANSI code page, top-left at (x, y), transparent background.
  virtual HRESULT DrawText(IDirectDrawSurface7* surface, int32_t x, int32_t y, COLORREF color,
                           const char* text);
  // Gives up every reference the renderer holds.
  virtual void Release();

  // The part of `drawSurface` that Present copies to the screen, clamped to the surface. Only
  // these pixels are ever seen, so the frame loop fills and draws no others.
  virtual RECT ShownArea() = 0;

  // After DDERR_SURFACELOST: restores `involved` (the surfaces of the failing call) and the
  // renderer's own surfaces (the primary, which brings a flip chain's back buffer along, and
  // the draw surface, which is the windowed back buffer). When one of the renderer's own cannot
  // be restored, all of them are given up and made anew by CreateDevice, whose failures are
  // fatal as at start-up; a caller's surface that cannot be restored is fatal with `message`.
  // Returns 0 when the renderer can draw again, else the HRESULT of a failure that could not
  // be logged. The surface references may change: read `drawSurface` again.
  HRESULT RestoreSurfaces(const char* message, IDirectDrawSurface7* involved, IDirectDrawSurface7* alsoInvolved);

  // False when the renderer has no surfaces to draw on, which happens only after a creation
  // failed without a report because ErrLog.txt could not be opened. Each call then tries once
  // more to make them; the frame is drawn only when that worked.
  bool ReadyToDraw();

  // Only tests destroy a renderer; the client keeps its one renderer until the process ends.
  virtual ~Renderer();

  HWND window = nullptr;
  IDirectDraw7* device = nullptr;
  IDirectDrawSurface7* primarySurface = nullptr;
  IDirectDrawSurface7* backSurface = nullptr;
  IDirectDrawSurface7* drawSurface = nullptr;
  uint16_t width = 0;
  uint16_t height = 0;
  int8_t bitsPerPixel = 0;

 protected:
  // The first steps every back-end shares: the DirectDraw object, its version 7 interface in
  // `device`, and the cooperative level on `window`.
  HRESULT OpenDevice(DWORD cooperativeLevel);

  // The result of a checked Lock, Blt, BltFast, GetDC or Flip on `surface` (and `source`):
  // 0 for success, DDERR_SURFACELOST once the surfaces are restored, a fatal report with
  // `message` for any other failure (its HRESULT when that cannot be logged).
  HRESULT DrawingResult(HRESULT result, const char* message, IDirectDrawSurface7* surface,
                        IDirectDrawSurface7* source = nullptr);

 private:
  // Gives up every surface and the device and creates them again.
  HRESULT Recreate();
};

// COLORREF 0x00BBGGRR to the 32-bit pixel 0x00RRGGBB.
constexpr uint32_t ColorRefToPixel(COLORREF color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// Reports `message` with `result` and hands the result back for the caller to return when
// the report could not be written.
HRESULT FatalResult(const char* message, HRESULT result);

// A surface description cleared to zero with its size set, as every DirectDraw call wants it.
DDSURFACEDESC2 ClearedSurfaceDescription();

// (0, 0, width, height) of the surface; empty when it cannot be described.
RECT SurfaceArea(IDirectDrawSurface7* surface);
