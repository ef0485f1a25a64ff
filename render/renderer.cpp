/*
 * Holds what the display back-ends share: opening the device, drawing on surfaces, and recovering
 * when surfaces are lost. Init stores the settings and calls the back-end's CreateDevice, which
 * starts with OpenDevice and fills in the surface pointers. Drawing calls pass their result
 * through DrawingResult, which sends a lost surface to RestoreSurfaces and ends the process
 * through FatalResult on other errors. If restoring the renderer's own surfaces fails, Recreate
 * builds everything again from the stored settings.
 */
#include "render/renderer.h"

#include <cstring>
#include <initializer_list>

#include "render/report_fatal_error.h"

namespace {

// Clearing the pointer lets Release run twice, as it does when a derived destructor calls it and
// ~Renderer follows.
template <typename T>
void ReleaseReference(T*& reference) {
  if (reference != nullptr) {
    reference->Release();
    reference = nullptr;
  }
}


}  // namespace

RECT SurfaceArea(IDirectDrawSurface7* surface) {
  DDSURFACEDESC2 desc = ClearedSurfaceDescription();
  if (surface == nullptr || surface->GetSurfaceDesc(&desc) != DD_OK) return RECT{0, 0, 0, 0};
  return RECT{0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
}

DDSURFACEDESC2 ClearedSurfaceDescription() {
  DDSURFACEDESC2 desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = sizeof(desc);
  return desc;
}

HRESULT FatalResult(const char* message, HRESULT result) {
  ReportFatalError(message, result);
  return result;
}

HRESULT Renderer::OpenDevice(DWORD cooperativeLevel) {
  IDirectDraw* directDraw = nullptr;
  HRESULT hr = DirectDrawCreate(nullptr, &directDraw, nullptr);
  if (hr != DD_OK) return FatalResult("DirectDrawCreate failed with Err : %d", hr);
  // DirectDrawCreate hands out only the first version of the interface, so version 7 has to be
  // asked for.
  hr = directDraw->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&device));
  // The version 7 interface holds its own reference; the first one is no longer needed.
  directDraw->Release();
  if (hr != DD_OK) return FatalResult("QueryInterface failed with Err : %d", hr);
  hr = device->SetCooperativeLevel(window, cooperativeLevel);
  if (hr != DD_OK) return FatalResult("SetCooperativeLevel failed with Err : %d", hr);
  return 0;
}

// A virtual call from here would not reach a derived override, so a back-end with references of
// its own gives them up in its own destructor.
Renderer::~Renderer() { Renderer::Release(); }

HRESULT Renderer::DrawingResult(HRESULT result, const char* message, IDirectDrawSurface7* surface,
                                IDirectDrawSurface7* source) {
  if (result == DD_OK) return 0;
  if (result != DDERR_SURFACELOST) return FatalResult(message, result);
  const HRESULT restored = RestoreSurfaces(message, surface, source);
  // Even a full recovery is reported as a lost surface, because the operation that failed has not
  // been repeated.
  return restored != 0 ? restored : DDERR_SURFACELOST;
}

HRESULT Renderer::RestoreSurfaces(const char* message, IDirectDrawSurface7* involved,
                                  IDirectDrawSurface7* alsoInvolved) {
  // The renderer's own surfaces are skipped in the first loop because the second handles them,
  // where a failure leads to Recreate instead of a fatal report.
  const auto own = [this](IDirectDrawSurface7* surface) {
    return surface == primarySurface || surface == backSurface || surface == drawSurface;
  };
  // A caller's surface first: recreating the renderer's own would not bring it back.
  for (IDirectDrawSurface7* surface : {involved, alsoInvolved}) {
    if (surface == nullptr || own(surface)) continue;
    const HRESULT hr = surface->Restore();
    if (hr != DD_OK) return FatalResult(message, hr);
  }
  // The list holds copies of the pointers, and Recreate releases the surfaces behind them, so the
  // loop must return at once and not go on to the next entry.
  for (IDirectDrawSurface7* surface : {primarySurface, drawSurface}) {
    if (surface != nullptr && surface->Restore() != DD_OK) return Recreate();
  }
  return 0;
}

// Both calls are virtual, so a back-end's extra references, such as the windowed clipper, are
// dropped and made again too. The window, size and depth from Init are kept.
HRESULT Renderer::Recreate() {
  Release();
  return CreateDevice();
}

// Both back-ends set drawSurface as the last step of CreateDevice, so a non-null pointer stands
// for a complete set of surfaces.
bool Renderer::ReadyToDraw() {
  if (drawSurface != nullptr) return true;
  return Recreate() == 0 && drawSurface != nullptr;
}

HRESULT Renderer::Init(HWND window_, uint16_t width_, uint16_t height_, uint8_t bitsPerPixel_) {
  // The fields come first because CreateDevice reads them, both here and in a later Recreate.
  window = window_;
  width = width_;
  height = height_;
  bitsPerPixel = static_cast<int8_t>(bitsPerPixel_);
  return CreateDevice();
}

HRESULT Renderer::ColorFill(IDirectDrawSurface7* surface, COLORREF color, const RECT* area) {
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof(fx));
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = ColorRefToPixel(color);
  // Blt takes a pointer to a non-const rectangle, so the caller's area is copied.
  RECT target = area != nullptr ? *area : RECT{};
  const HRESULT hr = surface->Blt(area != nullptr ? &target : nullptr, nullptr, nullptr,
                                  DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  return DrawingResult(hr, "ColorFill failed with Err : %d", surface);
}

HRESULT Renderer::CreateSurface(uint16_t width_, uint16_t height_, IDirectDrawSurface7** surface) {
  DDSURFACEDESC2 desc = ClearedSurfaceDescription();
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = width_;
  desc.dwHeight = height_;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  // Creating into a local pointer means the caller's pointer is written only on success.
  IDirectDrawSurface7* created = nullptr;
  const HRESULT hr = device->CreateSurface(&desc, &created, nullptr);
  if (hr != DD_OK) return FatalResult("CreateSurface failed with Err : %d", hr);
  *surface = created;
  return 0;
}

HRESULT Renderer::SetColorKey(IDirectDrawSurface7* surface, COLORREF color) {
  DDCOLORKEY key;
  key.dwColorSpaceLowValue = ColorRefToPixel(color);
  // Equal low and high values make the key a single colour, not a range.
  key.dwColorSpaceHighValue = key.dwColorSpaceLowValue;
  const HRESULT hr = surface->SetColorKey(DDCKEY_SRCBLT, &key);
  if (hr != DD_OK) return FatalResult("SetColorKey failed with Err : %d", hr);
  return 0;
}

// The platform's BltFast does not clip, so the rectangles are trimmed here. The copy is never
// scaled: source and target keep the same size.
HRESULT Renderer::BltFast(IDirectDrawSurface7* destination, IDirectDrawSurface7* source, int32_t x,
                          int32_t y, RECT* sourceRect, DWORD flags) {
  DDSURFACEDESC2 destinationDesc = ClearedSurfaceDescription();
  DDSURFACEDESC2 sourceDesc = ClearedSurfaceDescription();
  destination->GetSurfaceDesc(&destinationDesc);
  source->GetSurfaceDesc(&sourceDesc);

  RECT target;
  if (sourceRect != nullptr) {
    // (x, y) is where the source's own (0, 0) would land, not the corner of sourceRect: with x =
    // 100 and left = 10 the copy starts at column 110.
    target = {x + sourceRect->left, y + sourceRect->top, x + sourceRect->right, y + sourceRect->bottom};
  } else {
    target = {x, y, x + static_cast<LONG>(sourceDesc.dwWidth), y + static_cast<LONG>(sourceDesc.dwHeight)};
  }
  const LONG destinationWidth = static_cast<LONG>(destinationDesc.dwWidth);
  const LONG destinationHeight = static_cast<LONG>(destinationDesc.dwHeight);
  // What is cut from the target is cut from the source as well. A 20-pixel-wide source at x = -5
  // has a target of -5 to 15, trimmed to 0 to 15, and so a source range of 5 to 20.
  if (target.left < 0) target.left = 0;
  if (target.top < 0) target.top = 0;
  if (target.right > destinationWidth) target.right = destinationWidth;
  if (target.bottom > destinationHeight) target.bottom = destinationHeight;

  // A source wholly outside the destination leaves an empty or inverted rectangle here; the
  // platform refuses it and that is reported like any other failure.
  RECT clippedSource = {target.left - x, target.top - y, target.right - x, target.bottom - y};
  const HRESULT hr = destination->BltFast(static_cast<DWORD>(target.left), static_cast<DWORD>(target.top),
                                          source, &clippedSource, flags);
  return DrawingResult(hr, "BltFast failed with Err : %d", destination, source);
}

HRESULT Renderer::GetSurfaceBuffer(IDirectDrawSurface7* surface, SurfaceBuffer* buffer, RECT* clip) {
  DDSURFACEDESC2 desc = ClearedSurfaceDescription();
  const HRESULT hr = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  if (hr != DD_OK) return DrawingResult(hr, "GetSurfaceBuffer(Lock) failed with Err : %d", surface);
  // The description keeps the address, pitch and size after the unlock. The surface must be
  // unlocked before GetDC or a blit can use it.
  surface->Unlock(nullptr);

  const LONG surfaceWidth = static_cast<LONG>(desc.dwWidth);
  const LONG surfaceHeight = static_cast<LONG>(desc.dwHeight);
  RECT region = {0, 0, surfaceWidth, surfaceHeight};
  // Left and top are raised to 0 but not capped, so a clip outside the surface gives a negative
  // size: 700 to 800 on a 640-pixel-wide surface becomes 700 to 640, a width of -60. Callers must
  // check for a positive width and height before drawing.
  if (clip != nullptr) {
    if (clip->left < 0) clip->left = 0;
    if (clip->top < 0) clip->top = 0;
    if (clip->right > surfaceWidth) clip->right = surfaceWidth;
    if (clip->bottom > surfaceHeight) clip->bottom = surfaceHeight;
    region = *clip;
  }

  const int32_t bytesPerPixel = bitsPerPixel >> 3;
  auto* memory = static_cast<uint8_t*>(desc.lpSurface);
  // Computed as integers first: a clip rectangle that clamps to nothing must not form a
  // pointer outside the surface before anyone looks at it.
  const intptr_t first = static_cast<intptr_t>(region.top) * desc.lPitch + region.left * bytesPerPixel;
  // The end lies in the last row, hence bottom - 1. With a pitch of 2560, 4 bytes per pixel and a
  // clip from (10, 20) to (30, 40), first is 51240 and end is 39 * 2560 + 120 = 99960.
  const intptr_t end = static_cast<intptr_t>(region.bottom - 1) * desc.lPitch + region.right * bytesPerPixel;
  buffer->firstPixel = reinterpret_cast<uint8_t*>(reinterpret_cast<intptr_t>(memory) + first);
  buffer->endPixel = reinterpret_cast<uint8_t*>(reinterpret_cast<intptr_t>(memory) + end);
  buffer->pitch = desc.lPitch;
  buffer->height = region.bottom - region.top;
  buffer->width = region.right - region.left;
  buffer->bitsPerPixel = bitsPerPixel;
  return 0;
}

HRESULT Renderer::DrawText(IDirectDrawSurface7* surface, int32_t x, int32_t y, COLORREF color,
                           const char* text) {
  HDC dc = nullptr;
  const HRESULT hr = surface->GetDC(&dc);
  if (hr != DD_OK) return DrawingResult(hr, "DrawText(GetDC) failed with Err : %d", surface);
  // The surface stays locked until ReleaseDC, so nothing between here and there may return early.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  TextOutA(dc, x, y, text, lstrlenA(text));
  surface->ReleaseDC(dc);
  return 0;
}

void Renderer::Release() {
  // The windowed back buffer is also the draw surface; a separate draw surface (full screen)
  // is a reference of its own.
  if (drawSurface == backSurface) drawSurface = nullptr;
  // The surfaces go before the device that created them.
  ReleaseReference(drawSurface);
  ReleaseReference(backSurface);
  ReleaseReference(primarySurface);
  ReleaseReference(device);
}
