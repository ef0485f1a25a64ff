// The stand-in's DirectDraw surface: a block of 32-bit pixels (blue in the low byte) in plain
// memory that stays at one address for the surface's life.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ddraw.h"
#include "platform/state.h"

namespace platform {

class Clipper;

class Surface final : public IDirectDrawSurface7 {
 public:
  enum class Role {
    Offscreen,
    Screen,     // the windowed primary surface: it is the screen; Blts to it are shown
    FlipFront,  // front of a full-screen flip chain: Flip shows it
    FlipBack,   // the back buffer attached to a flip front
  };

  // Null when the pixel memory cannot be had.
  static Surface* Create(int32_t width, int32_t height, Role role, DWORD caps, HWND window);

  // Bytes from one row to the next: the row rounded up to 64 bytes, plus 64 more, so code that
  // assumes pitch == width * 4 shows its fault at once.
  static int32_t PitchFor(int32_t width);

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) override;
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD trans) override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(RECT* rect) override;
  HRESULT GetDC(HDC* dc) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
  HRESULT Flip(IDirectDrawSurface7* override, DWORD flags) override;
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) override;
  HRESULT SetClipper(IDirectDrawClipper* clipper) override;
  HRESULT IsLost() override;
  HRESULT Restore() override;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Pitch() const { return pitch_; }
  // Fills `area`, which lies inside the surface, with one pixel value.
  void FillArea(const RECT& area, uint32_t color);
  uint32_t* Row(int32_t y) { return reinterpret_cast<uint32_t*>(pixels_.get() + static_cast<size_t>(y) * pitch_); }

  // Flip front only: takes over the creator's reference to its back buffer.
  void AttachBack(Surface* back);

  // Shows what the surface holds now, if it is one the host shows (the screen or a flip front).
  void Show();

  // True for a context that GetDC handed out and ReleaseDC has not taken back.
  static bool IsLiveDc(HDC dc);

  // What a restored surface holds until it is drawn anew: undefined on the platform, this
  // colour here so that a picture that was not redrawn shows at once.
  static constexpr uint32_t kRestoredPixel = 0x00FF00FFu;

 private:
  Surface(int32_t width, int32_t height, Role role, DWORD caps, HWND window, std::unique_ptr<uint8_t[]> pixels);
  ~Surface() override;
  bool Busy() const { return locked_ || dc_ != nullptr; }
  // The rectangle Blts to this surface are clipped to: the surface, and for the screen the
  // clipper's window.
  RECT ClipRect() const;
  void Describe(DDSURFACEDESC2* desc) const;

  ULONG refs_ = 1;
  int32_t width_;
  int32_t height_;
  int32_t pitch_;
  Role role_;
  DWORD caps_;
  HWND window_;  // the cooperative level's window (what the screen shows when no clipper says)
  std::unique_ptr<uint8_t[]> pixels_;
  bool locked_ = false;
  bool lost_ = false;
  std::unique_ptr<PlatformDc> dc_;
  std::optional<DDCOLORKEY> colorKey_;
  Clipper* clipper_ = nullptr;  // holds a reference
  Surface* back_ = nullptr;     // flip front only: holds a reference

  friend void LoseAllSurfaces();
};

// Every surface that exists is lost, as when the display is taken away.
void LoseAllSurfaces();

class Clipper final : public IDirectDrawClipper {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetHWnd(DWORD flags, HWND hwnd) override;

  HWND Window() const { return hwnd_; }

 private:
  ~Clipper() override = default;
  ULONG refs_ = 1;
  HWND hwnd_ = nullptr;
};

}  // namespace platform
