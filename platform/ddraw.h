// Our stand-in for the DirectDraw 7 interfaces the renderer calls. Surfaces are plain
// 32-bit system-memory pixel blocks (blue in the low byte); the primary surface is the
// screen, and what reaches it inside the window (or what a flip shows) goes to the Host.
#pragma once

#include "platform/win32.h"

struct GUID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
using REFIID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.data4[i] != b.data4[i]) return false;
  return true;
}

extern const GUID IID_IDirectDraw7;

// Result codes. Failures are negative, as HRESULTs are.
constexpr HRESULT DD_OK = 0;
constexpr HRESULT MakeDdError(uint32_t code) { return static_cast<HRESULT>(0x88760000u | code); }
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DDERR_INVALIDRECT = MakeDdError(150);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDdError(225);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDdError(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDdError(450);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MakeDdError(590);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDdError(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDdError(584);
constexpr HRESULT DDERR_DCALREADYCREATED = MakeDdError(620);
constexpr HRESULT DDERR_NOTFOUND = MakeDdError(255);
constexpr HRESULT DDERR_NOHWND = MakeDdError(569);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDdError(212);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

// Surface description flags.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;

// Blt, BltFast, Lock, Flip and colour keys.
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
constexpr DWORD DDFLIP_WAIT = 0x00000001;

constexpr DWORD DDPF_RGB = 0x00000040;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

// The fields in the system's order (its unions reduced to the RGB member we use), so that the
// core fills these records by name and never by position.
struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

struct DDSURFACEDESC2 {
  DWORD dwSize;  // sizeof(DDSURFACEDESC2)
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
};

struct DDBLTFX {
  DWORD dwSize;  // sizeof(DDBLTFX)
  DWORD dwFillColor;
};

class IDirectDrawSurface7;
class IDirectDrawClipper;

// Reference counting as COM does it: Release drops one reference and returns the count left;
// the object is freed at 0.
class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// What DirectDrawCreate hands out: only good for asking for the version 7 interface.
class IDirectDraw : public IUnknown {};

class IDirectDraw7 : public IUnknown {
 public:
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  // Fails with DDERR_UNSUPPORTEDMODE for a mode the display cannot show.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate,
                                 DWORD flags) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, IUnknown* outer) = 0;
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) = 0;
};

class IDirectDrawClipper : public IUnknown {
 public:
  virtual HRESULT SetHWnd(DWORD flags, HWND hwnd) = 0;
};

// Pixel memory of a surface stays at one address for the surface's whole life. Rows are lPitch
// bytes apart, and lPitch is more than width * 4: always step rows by the pitch Lock reports.
// Blt, BltFast, Lock and GetDC refuse a surface that is locked or has a context out
// (DDERR_SURFACEBUSY); Lock and GetSurfaceDesc want desc->dwSize == sizeof(DDSURFACEDESC2).
// When the display is taken away every surface is lost: Blt, BltFast, Lock, GetDC and Flip
// then fail with DDERR_SURFACELOST (Blt and BltFast also for a lost source, Flip for a lost back
// buffer) until Restore gives the surface its memory back, with undefined contents.
class IDirectDrawSurface7 : public IUnknown {
 public:
  // dst or src null means the whole surface. DDBLT_COLORFILL fills with fx->dwFillColor. A copy
  // needs rectangles of one size (no stretching); it is clipped to this surface and, on the
  // windowed primary surface, to the clipper's window, whose area the host then shows.
  virtual HRESULT Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) = 0;
  // Copies srcRect (whole source when null) to (x, y); an empty, inverted or out-of-bounds
  // rectangle is refused with DDERR_INVALIDRECT.
  virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD trans) = 0;
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(RECT* rect) = 0;
  // Fails with DDERR_SURFACEBUSY while the surface is locked, DDERR_DCALREADYCREATED while a
  // context is out. The context draws into this surface until ReleaseDC.
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
  virtual HRESULT Flip(IDirectDrawSurface7* override, DWORD flags) = 0;
  virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
  // DDERR_SURFACELOST while the surface is lost, DD_OK otherwise.
  virtual HRESULT IsLost() = 0;
  // Gives a lost surface its memory back (what it holds is undefined: draw it anew); DD_OK for
  // a surface that is not lost. The front of a flip chain restores its back buffer with it; the
  // back buffer itself cannot be restored on its own.
  virtual HRESULT Restore() = 0;
};

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, IUnknown* outer);
