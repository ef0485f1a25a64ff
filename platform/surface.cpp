/*
 * Keeps DirectDraw surfaces as 32-bit pixels in plain memory and passes what should be visible to
 * the host as an image. Blt and BltFast check for loss, busy surfaces and bad rectangles, write
 * through CopyBlock or FillArea, and end in Show, which picks the part to present by the surface's
 * role. Lock and GetDC open a surface for direct drawing until Unlock or ReleaseDC. Two
 * process-wide lists track existing surfaces and open contexts, so LoseAllSurfaces can mark every
 * surface and IsLiveDc can recognise a handle. A lost surface refuses drawing until Restore
 * refills it.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/host.h"

namespace platform {
namespace {

// Contexts GetDC handed out, so that GDI calls can refuse stale or made-up handles.
// Never destroyed, like the rest of the platform's state.
std::vector<HDC>& LiveDcs() {
  // Held through a pointer so that a surface released while the program exits still finds a list
  // to remove its context from.
  static auto* dcs = new std::vector<HDC>;
  return *dcs;
}

// Every surface that exists, so that the display being taken away can lose them all.
// Never destroyed, like the rest of the platform's state.
std::vector<Surface*>& LiveSurfaces() {
  static auto* surfaces = new std::vector<Surface*>;
  return *surfaces;
}

// Lets the host make a named call fail. The callers ask before they touch the surface, and any
// nonzero result goes straight back to the program.
HRESULT Fault(const char* call) { return CurrentHost().FaultFor(call); }

// Rectangles that do not meet give an inverted result: columns 0..10 and 20..30 yield left 20 and
// right 10. Test with IsEmpty before using it.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Checks the outer limits only, so callers test for inverted rectangles themselves. Right and
// bottom are exclusive and may equal the width and height.
bool Inside(const RECT& r, int32_t width, int32_t height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// The top byte is ignored on both sides, so a key of 0x00FF00FF also matches the pixel 0xFFFF00FF.
// The range is compared as one packed number, not channel by channel.
bool IsKey(uint32_t pixel, const DDCOLORKEY& key) {
  const uint32_t p = pixel & kRgbMask;
  return p >= (key.dwColorSpaceLowValue & kRgbMask) && p <= (key.dwColorSpaceHighValue & kRgbMask);
}

// Copies a w x h block; rows of source and destination may belong to the same surface.
void CopyBlock(Surface& dst, int32_t dx, int32_t dy, Surface& src, int32_t sx, int32_t sy, int32_t w, int32_t h,
               const DDCOLORKEY* key) {
  // The block must already be clipped to both surfaces; nothing is checked here. Copying straight
  // down by one row within a surface would overwrite each source row before it was read.
  if (&dst == &src) {
    // Overlap is possible: go through a copy of the source block.
    std::vector<uint32_t> copy(static_cast<size_t>(w) * h);
    for (int32_t row = 0; row < h; ++row)
      std::memcpy(&copy[static_cast<size_t>(row) * w], src.Row(sy + row) + sx, static_cast<size_t>(w) * 4);
    for (int32_t row = 0; row < h; ++row) {
      const uint32_t* from = &copy[static_cast<size_t>(row) * w];
      uint32_t* to = dst.Row(dy + row) + dx;
      if (key == nullptr) {
        std::memcpy(to, from, static_cast<size_t>(w) * 4);
      } else {
        for (int32_t i = 0; i < w; ++i)
          if (!IsKey(from[i], *key)) to[i] = from[i];
      }
    }
    return;
  }
  // Different surfaces own separate memory, so rows can be copied directly. Going row by row is
  // needed because the two pitches may differ.
  for (int32_t row = 0; row < h; ++row) {
    const uint32_t* from = src.Row(sy + row) + sx;
    uint32_t* to = dst.Row(dy + row) + dx;
    if (key == nullptr) {
      std::memcpy(to, from, static_cast<size_t>(w) * 4);
    } else {
      // Pixels that match the key are skipped, which leaves what the destination already showed
      // there.
      for (int32_t i = 0; i < w; ++i)
        if (!IsKey(from[i], *key)) to[i] = from[i];
    }
  }
}

void FillPixelFormat(DDPIXELFORMAT* pf) {
  pf->dwSize = sizeof(DDPIXELFORMAT);
  pf->dwFlags = DDPF_RGB;
  pf->dwRGBBitCount = 32;
  pf->dwRBitMask = 0x00FF0000u;
  pf->dwGBitMask = 0x0000FF00u;
  pf->dwBBitMask = 0x000000FFu;
}

}  // namespace

// Rounds the row up to 64 bytes and adds another 64. A width of 10 needs 40 bytes and gets 128;
// 640 needs 2560 and gets 2624. Rows are therefore never back to back, and whoever walks the
// pixels must step by the pitch.
int32_t Surface::PitchFor(int32_t width) { return (width * 4 + 63) / 64 * 64 + 64; }

// Returns null when memory runs out, for the pixels or for the object. The trailing parentheses
// zero the pixels, so a new surface starts black.
Surface* Surface::Create(int32_t width, int32_t height, Role role, DWORD caps, HWND window) {
  const size_t bytes = static_cast<size_t>(PitchFor(width)) * static_cast<size_t>(height);
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]());
  if (!pixels) return nullptr;
  return new (std::nothrow) Surface(width, height, role, caps, window, std::move(pixels));
}

Surface::Surface(int32_t width, int32_t height, Role role, DWORD caps, HWND window, std::unique_ptr<uint8_t[]> pixels)
    : width_(width), height_(height), pitch_(PitchFor(width)), role_(role), caps_(caps), window_(window),
      pixels_(std::move(pixels)) {
  LiveSurfaces().push_back(this);
}

Surface::~Surface() {
  std::erase(LiveSurfaces(), this);
  // A program may still hold the context's handle. Taking it off the list makes IsLiveDc reject it
  // from now on.
  if (dc_) std::erase(LiveDcs(), dc_.get());
  if (clipper_ != nullptr) clipper_->Release();
  // Gives up the reference AttachBack took over, so the back buffer goes with its front unless
  // someone else still holds it.
  if (back_ != nullptr) back_->Release();
}

// Compares pointer values without following them, so a handle to a context already freed can be
// asked about.
bool Surface::IsLiveDc(HDC dc) {
  const auto& dcs = LiveDcs();
  return dc != nullptr && std::find(dcs.begin(), dcs.end(), dc) != dcs.end();
}

HRESULT Surface::QueryInterface(REFIID iid, void** out) {
  (void)iid;
  if (out != nullptr) *out = nullptr;
  return E_NOINTERFACE;
}

ULONG Surface::AddRef() { return ++refs_; }

ULONG Surface::Release() {
  // The count is kept in a local because refs_ is gone once the object deletes itself.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

RECT Surface::ClipRect() const {
  RECT clip{0, 0, width_, height_};
  if (role_ == Role::Screen && clipper_ != nullptr) {
    // Only the screen is clipped, and to the window's outer rectangle, frame included. On an 800
    // pixel wide screen a window spanning 700..900 leaves 700..800. Without a known window the
    // whole surface stays open.
    if (const PlatformWindow* window = FindWindow(clipper_->Window())) clip = Intersect(clip, window->rect);
  }
  return clip;
}

void Surface::Show() {
  Host& host = CurrentHost();
  if (role_ == Role::FlipFront) {
    // ImageView takes its stride in pixels, hence the pitch divided by the four bytes of each.
    host.Present(ImageView{Row(0), width_, height_, pitch_ / 4});
    return;
  }
  // Back buffers and other off-screen surfaces are not on view, so drawing on them presents
  // nothing.
  if (role_ != Role::Screen) return;
  // The window's client area of the screen (the clipper's window, else the cooperative
  // level's): the frame covers the rest of the window, so the host shows only this.
  const PlatformWindow* window = clipper_ != nullptr ? FindWindow(clipper_->Window()) : nullptr;
  if (window == nullptr) window = FindWindow(window_);
  if (window == nullptr) {
    host.Present(ImageView{Row(0), width_, height_, pitch_ / 4});
    return;
  }
  const RECT area = ClientAreaOnScreen(*window);
  const int32_t w = area.right - area.left;
  const int32_t h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return;
  if (Inside(area, width_, height_)) {
    // No copy is made: the view starts at the client area's first pixel and keeps the screen's own
    // stride.
    host.Present(ImageView{Row(area.top) + area.left, w, h, pitch_ / 4});
    return;
  }
  // A window reaching past the screen's edge: what lies off the screen shows black.
  std::vector<uint32_t> image(static_cast<size_t>(w) * h, 0);
  const RECT visible = Intersect(area, RECT{0, 0, width_, height_});
  for (int32_t y = visible.top; y < visible.bottom; ++y)
    std::memcpy(&image[static_cast<size_t>(y - area.top) * w + (visible.left - area.left)], Row(y) + visible.left,
                static_cast<size_t>(visible.right - visible.left) * 4);
  host.Present(ImageView{image.data(), w, h, w});
}

// Expects an area already clipped to the surface.
void Surface::FillArea(const RECT& area, uint32_t color) {
  const size_t columns = static_cast<size_t>(area.right - area.left);
  // A colour of four equal bytes (black, above all) is a byte fill: memset's speed, and whole
  // rows at once when they lie back to back.
  if ((color & 0xFFu) * 0x01010101u == color) {
    // 0x20202020 qualifies for this path, but 0x000000FF does not, since repeating its low byte
    // would give 0xFFFFFFFF.
    const int byte = static_cast<int>(color & 0xFF);
    if (area.left == 0 && static_cast<size_t>(pitch_) == columns * 4) {
      std::memset(Row(area.top), byte, static_cast<size_t>(area.bottom - area.top) * columns * 4);
      return;
    }
    for (int32_t y = area.top; y < area.bottom; ++y) std::memset(Row(y) + area.left, byte, columns * 4);
    return;
  }
  for (int32_t y = area.top; y < area.bottom; ++y) std::fill(Row(y) + area.left, Row(y) + area.right, color);
}

HRESULT Surface::Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  if (HRESULT hr = Fault("Blt")) return hr;
  if (lost_ || (src != nullptr && static_cast<Surface*>(src)->lost_)) return DDERR_SURFACELOST;
  if (Busy()) return DDERR_SURFACEBUSY;
  const RECT dstRect = dst != nullptr ? *dst : RECT{0, 0, width_, height_};
  // Inverted rectangles are refused here, while empty ones pass and end as a successful call that
  // draws nothing.
  if (dstRect.left > dstRect.right || dstRect.top > dstRect.bottom) return DDERR_INVALIDRECT;
  const RECT clip = ClipRect();

  if (flags & DDBLT_COLORFILL) {
    if (fx == nullptr) return DDERR_INVALIDPARAMS;
    // A fill reaching past the clip is cut down, not refused, and Show runs only if some pixels
    // were left to change.
    const RECT area = Intersect(dstRect, clip);
    if (!IsEmpty(area)) {
      FillArea(area, fx->dwFillColor);
      Show();
    }
    return DD_OK;
  }

  auto* source = static_cast<Surface*>(src);
  if (source == nullptr) return DDERR_INVALIDPARAMS;
  if (source != this && source->Busy()) return DDERR_SURFACEBUSY;
  const RECT from = srcRect != nullptr ? *srcRect : RECT{0, 0, source->width_, source->height_};
  if (from.left > from.right || from.top > from.bottom || !Inside(from, source->width_, source->height_))
    return DDERR_INVALIDRECT;
  // No stretching in this stand-in: source and destination must be the same size.
  if (from.right - from.left != dstRect.right - dstRect.left || from.bottom - from.top != dstRect.bottom - dstRect.top)
    return DDERR_INVALIDRECT;
  const RECT area = Intersect(dstRect, clip);
  if (IsEmpty(area)) return DD_OK;
  // Asking for a keyed copy from a source without a key copies every pixel.
  const DDCOLORKEY* key = (flags & DDBLT_KEYSRC) && source->colorKey_ ? &*source->colorKey_ : nullptr;
  // The source start moves by as much as clipping cut from the destination. With a destination
  // left of -10 clipped to 0, copying begins 10 pixels further into the source.
  CopyBlock(*this, area.left, area.top, *source, from.left + (area.left - dstRect.left),
            from.top + (area.top - dstRect.top), area.right - area.left, area.bottom - area.top, key);
  Show();
  return DD_OK;
}

HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD trans) {
  if (HRESULT hr = Fault("BltFast")) return hr;
  auto* source = static_cast<Surface*>(src);
  if (source == nullptr) return DDERR_INVALIDPARAMS;
  if (lost_ || source->lost_) return DDERR_SURFACELOST;
  if (Busy() || (source != this && source->Busy())) return DDERR_SURFACEBUSY;
  const RECT from = srcRect != nullptr ? *srcRect : RECT{0, 0, source->width_, source->height_};
  // Unlike Blt, an empty source rectangle is an error here.
  if (IsEmpty(from) || !Inside(from, source->width_, source->height_)) return DDERR_INVALIDRECT;
  // The sums are 64-bit because x and y are unsigned: a caller's -1 arrives as 4294967295 and must
  // fail the bounds test, not wrap round to a small number.
  const int64_t w = from.right - from.left;
  const int64_t h = from.bottom - from.top;
  // BltFast does not clip: the whole block must land on this surface.
  if (static_cast<int64_t>(x) + w > width_ || static_cast<int64_t>(y) + h > height_) return DDERR_INVALIDRECT;
  const DDCOLORKEY* key = (trans & DDBLTFAST_SRCCOLORKEY) && source->colorKey_ ? &*source->colorKey_ : nullptr;
  CopyBlock(*this, static_cast<int32_t>(x), static_cast<int32_t>(y), *source, from.left, from.top,
            static_cast<int32_t>(w), static_cast<int32_t>(h), key);
  Show();
  return DD_OK;
}

void Surface::Describe(DDSURFACEDESC2* desc) const {
  // The caller's dwSize is saved across the clearing, as Lock and GetSurfaceDesc check it on the
  // next use of the same structure.
  const DWORD size = desc->dwSize;
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = size;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(width_);
  desc->dwHeight = static_cast<DWORD>(height_);
  desc->lPitch = pitch_;
  desc->ddsCaps.dwCaps = caps_;
  if (back_ != nullptr) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc->dwBackBufferCount = 1;
  }
  if (colorKey_) desc->ddckCKSrcBlt = *colorKey_;
  FillPixelFormat(&desc->ddpfPixelFormat);
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) {
  (void)flags;
  (void)event;
  if (HRESULT hr = Fault("Lock")) return hr;
  // Describe clears a full DDSURFACEDESC2, so a caller with a structure of another size is turned
  // away before anything is written.
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  if (Busy()) return DDERR_SURFACEBUSY;
  const RECT area = rect != nullptr ? *rect : RECT{0, 0, width_, height_};
  if (IsEmpty(area) || !Inside(area, width_, height_)) return DDERR_INVALIDRECT;
  Describe(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // The pointer is to the rectangle's first pixel, but lPitch is still that of the whole surface.
  // Locking at (10, 2) points 10 pixels into the third row.
  desc->lpSurface = Row(area.top) + area.left;
  locked_ = true;
  return DD_OK;
}

HRESULT Surface::Unlock(RECT* rect) {
  (void)rect;
  // Loss is not checked, so a lock taken before the surface was lost can still be closed.
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // Pixels written straight into the screen are on view at once.
  if (role_ == Role::Screen) Show();
  return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
  if (HRESULT hr = Fault("GetDC")) return hr;
  if (dc == nullptr) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  // Only the lock is tested here, so a context that is already open gets its own error from the
  // next check. A surface has one context at a time.
  if (locked_) return DDERR_SURFACEBUSY;
  if (dc_) return DDERR_DCALREADYCREATED;
  dc_ = std::make_unique<PlatformDc>();
  dc_->surface = this;
  LiveDcs().push_back(dc_.get());
  *dc = dc_.get();
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  if (dc == nullptr || dc != dc_.get()) return DDERR_INVALIDPARAMS;
  // Must come before the reset, which frees the context; the list would otherwise hold a dangling
  // handle.
  std::erase(LiveDcs(), dc);
  dc_.reset();
  // What was drawn through the context on the screen is presented now.
  if (role_ == Role::Screen) Show();
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (HRESULT hr = Fault("SetColorKey")) return hr;
  if ((flags & DDCKEY_SRCBLT) == 0) return DDERR_INVALIDPARAMS;
  // A null key removes the one set before, so later keyed copies become plain ones.
  if (key == nullptr) colorKey_.reset();
  else colorKey_ = *key;
  return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  Describe(desc);
  return DD_OK;
}

HRESULT Surface::Flip(IDirectDrawSurface7* override, DWORD flags) {
  (void)flags;
  if (HRESULT hr = Fault("Flip")) return hr;
  if (role_ != Role::FlipFront || back_ == nullptr) return DDERR_NOTFLIPPABLE;
  if (override != nullptr && override != back_) return DDERR_INVALIDPARAMS;
  if (lost_ || back_->lost_) return DDERR_SURFACELOST;
  if (Busy() || back_->Busy()) return DDERR_SURFACEBUSY;
  // Swap the contents, not the memory: both surfaces keep their pixel addresses.
  const size_t bytes = static_cast<size_t>(pitch_) * height_;
  std::swap_ranges(pixels_.get(), pixels_.get() + bytes, back_->pixels_.get());
  // The old back image is now in front and goes to the host; the back buffer holds the previous
  // front image.
  Show();
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) {
  // Cleared first, so the caller sees null on every failure.
  if (out != nullptr) *out = nullptr;
  if (HRESULT hr = Fault("GetAttachedSurface")) return hr;
  if (caps == nullptr || out == nullptr) return DDERR_INVALIDPARAMS;
  if ((caps->dwCaps & DDSCAPS_BACKBUFFER) == 0 || back_ == nullptr) return DDERR_NOTFOUND;
  // The caller gets a reference of its own and has to release it.
  back_->AddRef();
  *out = back_;
  return DD_OK;
}

HRESULT Surface::SetClipper(IDirectDrawClipper* clipper) {
  if (HRESULT hr = Fault("SetClipper")) return hr;
  auto* next = static_cast<Clipper*>(clipper);
  // The new clipper is referenced before the old one is released. Setting the same clipper again
  // could otherwise drop its last reference and destroy it in between.
  if (next != nullptr) next->AddRef();
  if (clipper_ != nullptr) clipper_->Release();
  clipper_ = next;
  return DD_OK;
}

HRESULT Surface::IsLost() { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HRESULT Surface::Restore() {
  if (HRESULT hr = Fault("Restore")) return hr;
  if (role_ == Role::FlipBack) return DDERR_INVALIDPARAMS;  // restored with its front
  if (!lost_) return DD_OK;
  const RECT whole{0, 0, width_, height_};
  // The old picture does not come back: every pixel gets the same marker value, nothing is
  // presented, and the program has to draw again.
  FillArea(whole, kRestoredPixel);
  lost_ = false;
  if (back_ != nullptr && back_->lost_) {
    // The front's rectangle is reused, which relies on both buffers having the same size.
    back_->FillArea(whole, kRestoredPixel);
    back_->lost_ = false;
  }
  return DD_OK;
}

void LoseAllSurfaces() {
  // Only the flag changes. The memory stays, so a pointer from a Lock still open remains valid.
  for (Surface* surface : LiveSurfaces()) surface->lost_ = true;
}

// Takes over the caller's reference without adding one; the destructor releases it.
void Surface::AttachBack(Surface* back) { back_ = back; }

HRESULT Clipper::QueryInterface(REFIID iid, void** out) {
  (void)iid;
  if (out != nullptr) *out = nullptr;
  return E_NOINTERFACE;
}

ULONG Clipper::AddRef() { return ++refs_; }

ULONG Clipper::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND hwnd) {
  (void)flags;
  if (HRESULT hr = Fault("SetHWnd")) return hr;
  // A null handle detaches the clipper from its window. The handle is looked up again on each use,
  // so a window destroyed later is simply no longer found.
  if (hwnd != nullptr && FindWindow(hwnd) == nullptr) return DDERR_INVALIDPARAMS;
  hwnd_ = hwnd;
  return DD_OK;
}

}  // namespace platform
