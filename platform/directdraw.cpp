// The DirectDraw object: cooperative level, display mode, and the factory of surfaces and
// clippers.
#include <new>

#include "platform/host.h"
#include "platform/state.h"
#include "platform/surface.h"

// DirectDrawCreate hands out a reference-counted object whose version 7 interface sets the
// cooperative level and display mode and makes surfaces and clippers. SetCooperativeLevel must
// succeed before CreateSurface, and the exclusive level is needed before SetDisplayMode or a flip
// chain. The window recorded with the level is passed to surfaces created afterwards. Apart from
// the reference counting, each call asks the host for an injected fault before it checks its
// arguments, and out-pointers are nulled even before that, so a failed call leaves null in them.
const GUID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace platform {
namespace {

// Non-zero means fail with that result. The host may count these calls, so each method asks
// exactly once.
HRESULT Fault(const char* call) { return CurrentHost().FaultFor(call); }

// Larger than any screen; keeps width * height * 4 far from overflowing.
constexpr DWORD kMaxSurfaceSide = 16384;

// One object behind both interfaces, with one reference count, as COM objects are.
class DirectDraw final : public IDirectDraw, public IDirectDraw7 {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out != nullptr) *out = nullptr;
    if (HRESULT hr = Fault("QueryInterface")) return hr;
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    if (!(iid == IID_IDirectDraw7)) return E_NOINTERFACE;
    // The caller gets a reference of its own to release. The cast that follows matters because the
    // two base interfaces lie at different addresses and a void pointer cannot be adjusted later.
    AddRef();
    *out = static_cast<IDirectDraw7*>(this);
    return DD_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied because refs_ no longer exists after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override {
    if (HRESULT hr = Fault("SetCooperativeLevel")) return hr;
    // Flags must match exactly. The normal level accepts a null window, while the exclusive one
    // needs a known window, since FindWindow returns null for null. A refused call keeps the
    // earlier level and window.
    if (flags == DDSCL_NORMAL) {
      if (hwnd != nullptr && FindWindow(hwnd) == nullptr) return DDERR_INVALIDPARAMS;
      level_ = Level::Normal;
    } else if (flags == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) {
      if (FindWindow(hwnd) == nullptr) return DDERR_INVALIDPARAMS;
      level_ = Level::Exclusive;
    } else {
      return DDERR_INVALIDPARAMS;
    }
    window_ = hwnd;
    return DD_OK;
  }

  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags) override {
    (void)refreshRate;
    (void)flags;
    if (HRESULT hr = Fault("SetDisplayMode")) return hr;
    if (level_ != Level::Exclusive) return DDERR_NOEXCLUSIVEMODE;
    if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return DDERR_INVALIDPARAMS;
    if (!CurrentHost().SetDisplayMode(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                      static_cast<int32_t>(bpp)))
      return DDERR_UNSUPPORTEDMODE;
    // Recorded only once the host has accepted the mode, so a refusal leaves the previous size in
    // place.
    State().displayMode = DisplayModeSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return DD_OK;
  }

  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, IUnknown* outer) override {
    if (out != nullptr) *out = nullptr;
    if (HRESULT hr = Fault("CreateSurface")) return hr;
    if (desc == nullptr || out == nullptr || outer != nullptr || desc->dwSize != sizeof(DDSURFACEDESC2) ||
        (desc->dwFlags & DDSD_CAPS) == 0)
      return DDERR_INVALIDPARAMS;
    if (level_ == Level::None) return DDERR_NOCOOPERATIVELEVELSET;
    const DWORD caps = desc->ddsCaps.dwCaps;
    Surface* surface = nullptr;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
      // A primary surface takes the screen's size; any width and height in the description are
      // ignored.
      const int32_t width = GetSystemMetrics(SM_CXSCREEN);
      const int32_t height = GetSystemMetrics(SM_CYSCREEN);
      if (caps & DDSCAPS_FLIP) {
        if (level_ != Level::Exclusive) return DDERR_NOEXCLUSIVEMODE;
        // A flip chain must be declared complex and have exactly one back buffer.
        if ((caps & DDSCAPS_COMPLEX) == 0 || (desc->dwFlags & DDSD_BACKBUFFERCOUNT) == 0 ||
            desc->dwBackBufferCount != 1)
          return DDERR_INVALIDPARAMS;
        surface = Surface::Create(width, height, Surface::Role::FlipFront, caps | DDSCAPS_FRONTBUFFER, window_);
        if (surface == nullptr) return DDERR_OUTOFMEMORY;
        Surface* back = Surface::Create(width, height, Surface::Role::FlipBack,
                                        DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX, window_);
        if (back == nullptr) {
          // Without its back buffer the front is useless, so its only reference is dropped here.
          surface->Release();
          return DDERR_OUTOFMEMORY;
        }
        surface->AttachBack(back);
      } else {
        surface = Surface::Create(width, height, Surface::Role::Screen, caps, window_);
      }
    } else if (caps & DDSCAPS_OFFSCREENPLAIN) {
      // Both size flags must be set. At the limit, 16384 * 16384 * 4 is 2^30 bytes, which still
      // fits a signed 32-bit integer.
      if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0 ||
          desc->dwHeight == 0 || desc->dwWidth > kMaxSurfaceSide || desc->dwHeight > kMaxSurfaceSide)
        return DDERR_INVALIDPARAMS;
      surface = Surface::Create(static_cast<int32_t>(desc->dwWidth), static_cast<int32_t>(desc->dwHeight),
                                Surface::Role::Offscreen, caps, window_);
    } else {
      return DDERR_INVALIDPARAMS;
    }
    // Catches a failed Create for the plain screen and offscreen cases.
    if (surface == nullptr) return DDERR_OUTOFMEMORY;
    *out = surface;
    return DD_OK;
  }

  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) override {
    (void)flags;
    if (out != nullptr) *out = nullptr;
    if (HRESULT hr = Fault("CreateClipper")) return hr;
    if (out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
    Clipper* clipper = new (std::nothrow) Clipper();
    if (clipper == nullptr) return DDERR_OUTOFMEMORY;
    *out = clipper;
    return DD_OK;
  }

 private:
  enum class Level { None, Normal, Exclusive };
  // Private, so the object can only be destroyed through Release.
  ~DirectDraw() override = default;
  // Starts at 1: the creator already holds a reference.
  ULONG refs_ = 1;
  Level level_ = Level::None;
  HWND window_ = nullptr;
};

}  // namespace
}  // namespace platform

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, IUnknown* outer) {
  (void)driver;
  if (out != nullptr) *out = nullptr;
  if (HRESULT hr = platform::CurrentHost().FaultFor("DirectDrawCreate")) return hr;
  if (out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  // The nothrow form returns null instead of throwing, so failure reaches the caller as a result
  // code.
  auto* ddraw = new (std::nothrow) platform::DirectDraw();
  if (ddraw == nullptr) return DDERR_OUTOFMEMORY;
  *out = ddraw;
  return DD_OK;
}
