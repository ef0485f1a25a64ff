/*
 * Drives the DirectDraw 7 implementation on top of an in-memory host: the tests call the COM
 * interfaces, then check result codes, pixels read back through Lock, and the images and call
 * counts that the host recorded. The fixture makes the window and the IDirectDraw7 object but
 * leaves the cooperative level to the test, which must set it before a surface can be created. Ref
 * releases surfaces and clippers when the test body ends, ahead of the reference check on the
 * device in TearDown. Errors are provoked through the host, as a fault on a named call, or by
 * losing the surfaces.
 */
#include <functional>

#include "platform/state.h"
#include "platform/surface.h"
#include "tests/unit/platform/platform_fixture.h"

namespace {

// Releases a COM-style object at scope end.
template <typename T>
struct Ref {
  // Public because tests read it directly, and one of them releases the object by hand and then
  // clears p so that the destructor does not release it a second time.
  T* p = nullptr;
  Ref() = default;
  // A copy would share the single reference, and both destructors would release it.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p != nullptr) p->Release();
  }
  T* operator->() const { return p; }
  // Gives the address of the inner pointer, so that &ref can serve as the out parameter of a
  // create call. It does not release an object already held, so use it on an empty Ref.
  T** operator&() { return &p; }
  // Lets a Ref stand where a raw interface pointer is expected, or be compared with nullptr. No
  // reference is added: the Ref remains the owner.
  operator T*() const { return p; }
};

class DirectDrawTest : public PlatformTest {
 protected:
  // The options go on to the host, which lets a derived fixture choose another screen size.
  explicit DirectDrawTest(platform::MemoryHost::Options options = {}) : PlatformTest(options) {}

  void SetUp() override {
    PlatformTest::SetUp();
    hwnd_ = MakeWindow();
    // A stepping stone to the version 7 interface. It is released when SetUp returns, which leaves
    // dd7_ as the one reference that TearDown expects to drop to 0.
    Ref<IDirectDraw> dd;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_EQ(dd->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&dd7_)), DD_OK);
  }

  // The level most tests start with. CreateSurface answers DDERR_NOCOOPERATIVELEVELSET until a
  // level has been set.
  HRESULT Windowed() { return dd7_->SetCooperativeLevel(hwnd_, DDSCL_NORMAL); }

  // Asks for no pixel format, so the surface gets the implementation's own, which
  // LockDescribesStablePixelMemory expects to be 32 bits. Fill and PixelAt depend on that.
  HRESULT CreateOffscreen(DWORD width, DWORD height, IDirectDrawSurface7** out) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = width;
    desc.dwHeight = height;
    return dd7_->CreateSurface(&desc, out, nullptr);
  }

  // Gives no width or height: the primary takes its size from the screen, 1024 x 768 with the
  // fixture's default options.
  HRESULT CreatePrimary(IDirectDrawSurface7** out) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    return dd7_->CreateSurface(&desc, out, nullptr);
  }

  // Makes a front surface with one back buffer, which the caller fetches with GetAttachedSurface.
  // It needs the exclusive cooperative level, or the result is DDERR_NOEXCLUSIVEMODE.
  HRESULT CreateFlipChain(IDirectDrawSurface7** out) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    return dd7_->CreateSurface(&desc, out, nullptr);
  }

  // A null rect fills the whole surface. Filling a surface that is on screen also presents it, so
  // tests take their present count after such fills. A failed ASSERT here returns from Fill alone:
  // the test is marked as failed, but its body goes on.
  static void Fill(IDirectDrawSurface7* s, uint32_t color, RECT* rect = nullptr) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = color;
    ASSERT_EQ(s->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

  // Reads a pixel through Lock/Unlock.
  static uint32_t PixelAt(IDirectDrawSurface7* s, int x, int y) {
    // The surface must be neither locked nor lending out a device context at this point, since
    // Lock would then answer DDERR_SURFACEBUSY.
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // lPitch counts bytes and may be more than width * 4, so the row is found in bytes first and
    // then indexed in 32-bit pixels. With a pitch of 400, pixel (3, 2) lies at byte 2 * 400 + 3 *
    // 4 = 812.
    const auto* row = reinterpret_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    s->Unlock(nullptr);
    return pixel;
  }

  void TearDown() override {
    // dd7_ is still null if SetUp stopped early. Otherwise a count other than 0 means that
    // something still holds a reference to the device.
    if (dd7_ != nullptr) {
      EXPECT_EQ(dd7_->Release(), 0u);
    }
    PlatformTest::TearDown();
  }

  HWND hwnd_ = nullptr;
  IDirectDraw7* dd7_ = nullptr;
};

TEST_F(DirectDrawTest, OnlyTheVersion7InterfaceIsHandedOut) {
  Ref<IDirectDraw> dd;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  const GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Starts as a non-null value, so the check below proves that a refused QueryInterface writes
  // null instead of leaving the pointer untouched.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(dd->QueryInterface(other, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(DirectDrawTest, ReferenceCountsFollowAddRefAndRelease) {
  ASSERT_EQ(Windowed(), DD_OK);
  // A raw pointer, because the test does the releasing itself and a Ref would release the freed
  // surface once more.
  IDirectDrawSurface7* surface = nullptr;
  ASSERT_EQ(CreateOffscreen(8, 8, &surface), DD_OK);
  // Creation already gave the caller one reference, hence 2.
  EXPECT_EQ(surface->AddRef(), 2u);
  EXPECT_EQ(surface->Release(), 1u);
  EXPECT_EQ(surface->Release(), 0u);  // freed: the leak checker sees nothing left
}

TEST_F(DirectDrawTest, SurfacesNeedACooperativeLevelAndSaneSizes) {
  Ref<IDirectDrawSurface7> s;
  // Runs before Windowed on purpose: this result is seen only while no cooperative level is set.
  EXPECT_EQ(CreateOffscreen(8, 8, &s), DDERR_NOCOOPERATIVELEVELSET);
  ASSERT_EQ(Windowed(), DD_OK);
  // 100000 x 10 would need just 4,000,000 bytes, so that case tests a limit on the side length and
  // not on memory. 0xFFFFFFFF becomes -1 when held in a signed 32-bit integer, so it must be
  // refused in that form as well.
  for (auto [w, h] : {std::pair<DWORD, DWORD>{0, 10}, {10, 0}, {100000, 10}, {10, 0xFFFFFFFFu}}) {
    Ref<IDirectDrawSurface7> refused;
    EXPECT_EQ(CreateOffscreen(w, h, &refused), DDERR_INVALIDPARAMS) << w << "x" << h;
    EXPECT_EQ(refused.p, nullptr);
  }
  // DDSCL_EXCLUSIVE is accepted only together with DDSCL_FULLSCREEN.
  EXPECT_EQ(dd7_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, LockDescribesStablePixelMemory) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> s;
  ASSERT_EQ(CreateOffscreen(100, 30, &s), DD_OK);
  DDSURFACEDESC2 first{};
  first.dwSize = sizeof first;
  ASSERT_EQ(s->Lock(nullptr, &first, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(first.dwWidth, 100u);
  EXPECT_EQ(first.dwHeight, 30u);
  // 100 pixels of 4 bytes take 400 bytes. Padding may make the pitch larger, but it must remain a
  // multiple of 4 for rows to be read as 32-bit pixels.
  EXPECT_GE(first.lPitch, 400);
  EXPECT_EQ(first.lPitch % 4, 0);
  EXPECT_EQ(first.ddpfPixelFormat.dwRGBBitCount, 32u);
  EXPECT_EQ(first.ddpfPixelFormat.dwBBitMask, 0xFFu);
  DDSURFACEDESC2 again{};
  again.dwSize = sizeof again;
  // Even with DDLOCK_WAIT a second Lock returns at once. Waiting would never end here, as the same
  // thread holds the first lock.
  EXPECT_EQ(s->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  // The refused Lock did not nest: a single Unlock ended the lock, and the next one finds nothing
  // to undo.
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);

  Fill(s, 0x123456);  // work on the surface in between
  RECT part{10, 5, 20, 6};
  ASSERT_EQ(s->Lock(&part, &again, DDLOCK_WAIT, nullptr), DD_OK);
  // Locking a part gives the address of its top left pixel, here row 5, column 10, which is 5
  // pitches and 40 bytes into the surface. Comparing with the pointer from the first lock also
  // shows that the memory did not move between locks.
  EXPECT_EQ(again.lpSurface, static_cast<uint8_t*>(first.lpSurface) + 5 * first.lPitch + 10 * 4);
  EXPECT_EQ(*static_cast<uint32_t*>(again.lpSurface), 0x123456u);
  s->Unlock(nullptr);
}

TEST_F(DirectDrawTest, DeviceContextAndLockExcludeEachOther) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> s;
  ASSERT_EQ(CreateOffscreen(16, 16, &s), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  HDC dc = nullptr;

  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // The exclusion is tested in both directions: no context while locked here, no lock while a
  // context is out below.
  EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);

  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  HDC second = nullptr;
  // A second context has its own error code, different from the one for a locked surface.
  EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
  EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  // Once released, the handle no longer belongs to the surface, so releasing it again is a bad
  // parameter and not a second success.
  EXPECT_EQ(s->ReleaseDC(dc), DDERR_INVALIDPARAMS);
  // SetBkMode returns the previous mode, or 0 on failure, so 0 shows that the handle is dead.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0) << "a released context draws nothing";
}

TEST_F(DirectDrawTest, ColorFillCoversExactlyTheRectangle) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> s;
  ASSERT_EQ(CreateOffscreen(20, 10, &s), DD_OK);
  Fill(s, 0x00AABBCC);
  // Right and bottom are exclusive: columns 2 to 4 and rows 3 to 6, 12 pixels in all.
  RECT r{2, 3, 5, 7};
  Fill(s, 0x00010203, &r);
  // Checks the whole surface, so a fill that is one pixel too large or too small on either side is
  // caught. ASSERT stops at the first wrong pixel.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 3 && y < 7;
      ASSERT_EQ(PixelAt(s, x, y), inside ? 0x00010203u : 0x00AABBCCu) << x << "," << y;
    }
}

// One BltFast call from a 16 x 16 source to a 64 x 32 destination. A result other than DD_OK also
// means that the destination must stay untouched.
struct BltFastCase {
  // Becomes the last part of the test's name, so it must be unique in the list and made of
  // letters, digits or underscores.
  const char* name;
  DWORD x, y;
  RECT src;
  HRESULT expected;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class BltFastTest : public DirectDrawTest, public ::testing::WithParamInterface<BltFastCase> {};

TEST_P(BltFastTest, RefusesRectanglesThatDoNotFit) {
  const BltFastCase& c = GetParam();
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> dst, src;
  ASSERT_EQ(CreateOffscreen(64, 32, &dst), DD_OK);
  ASSERT_EQ(CreateOffscreen(16, 16, &src), DD_OK);
  Fill(src, 0x00FF00);
  // BltFast takes a pointer to a non-const RECT, while the parameter is const, so it gets a copy.
  RECT rect = c.src;
  EXPECT_EQ(dst->BltFast(c.x, c.y, src, &rect, DDBLTFAST_WAIT), c.expected);
  if (c.expected != DD_OK) {
    // The destination was never filled and starts as 0, so a single green pixel gives away a
    // refused call that wrote something.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(PixelAt(dst, x, y), 0u) << "a refused BltFast wrote";
  } else {
    EXPECT_EQ(PixelAt(dst, static_cast<int>(c.x), static_cast<int>(c.y)), 0x00FF00u);
  }
}

// The limits are tested at the exact edge: 48 + 16 = 64 and 16 + 16 = 32 still fit, while 49 + 16
// = 65 and 17 + 16 = 33 are one pixel too far. In the last case x is the unsigned form of -1.
// Adding 16 to it in 32 bits wraps round to 15, so a range check must not rely on that sum.
INSTANTIATE_TEST_SUITE_P(
    Rects, BltFastTest,
    ::testing::Values(BltFastCase{"Whole", 0, 0, {0, 0, 16, 16}, DD_OK},
                      BltFastCase{"ToBottomRightCorner", 48, 16, {0, 0, 16, 16}, DD_OK},
                      BltFastCase{"Empty", 0, 0, {4, 4, 4, 8}, DDERR_INVALIDRECT},
                      BltFastCase{"Inverted", 0, 0, {8, 8, 4, 4}, DDERR_INVALIDRECT},
                      BltFastCase{"SourcePastRight", 0, 0, {8, 0, 17, 16}, DDERR_INVALIDRECT},
                      BltFastCase{"SourceNegative", 0, 0, {-1, 0, 8, 8}, DDERR_INVALIDRECT},
                      BltFastCase{"DestinationPastRight", 49, 0, {0, 0, 16, 16}, DDERR_INVALIDRECT},
                      BltFastCase{"DestinationPastBottom", 0, 17, {0, 0, 16, 16}, DDERR_INVALIDRECT},
                      BltFastCase{"DestinationNegative", 0xFFFFFFFFu, 0, {0, 0, 16, 16}, DDERR_INVALIDRECT}),
    [](const ::testing::TestParamInfo<BltFastCase>& info) { return std::string(info.param.name); });

TEST_F(DirectDrawTest, BltFastHonoursTheSourceColourKey) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> dst, src;
  ASSERT_EQ(CreateOffscreen(4, 1, &dst), DD_OK);
  ASSERT_EQ(CreateOffscreen(4, 1, &src), DD_OK);
  Fill(dst, 0x111111);
  Fill(src, 0xFF00FF);
  // Pixel 1 becomes the one source pixel that differs from the key colour.
  RECT one{1, 0, 2, 1};
  Fill(src, 0x00AA00, &one);
  // Low and high are equal, so the key is a single colour and not a range.
  DDCOLORKEY key{0xFF00FF, 0xFF00FF};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(PixelAt(dst, 0, 0), 0x111111u);
  EXPECT_EQ(PixelAt(dst, 1, 0), 0x00AA00u);
  // The key is still set on the source, but without the SRCCOLORKEY flag it is ignored and the key
  // colour itself is copied.
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
  EXPECT_EQ(PixelAt(dst, 0, 0), 0xFF00FFu);
}

// The windowed path: back buffer -> Blt to the primary at the window rectangle -> the host
// shows exactly the window's area of the screen.
TEST_F(DirectDrawTest, BltToThePrimaryPresentsTheWindowArea) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> primary, back;
  Ref<IDirectDrawClipper> clipper;
  ASSERT_EQ(CreatePrimary(&primary), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 1024u);
  EXPECT_EQ(desc.dwHeight, 768u);
  Fill(primary, 0x00FF00);  // the desktop around the window, before the clipper limits Blts
  ASSERT_EQ(dd7_->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(clipper->SetHWnd(0, hwnd_), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  ASSERT_EQ(CreateOffscreen(640, 480, &back), DD_OK);
  Fill(back, 0x0000FF);
  // Marks the bottom right 10 x 10 pixels, so that the checks below notice an image that is
  // shifted or cut off.
  RECT corner{630, 470, 640, 480};
  Fill(back, 0xFF0000, &corner);
  // Taken after the fills, so only the Blt below can raise it.
  const int presentsBefore = host_.PresentCount();

  RECT window{};
  // The primary is addressed in screen coordinates, so the window's own rectangle is the target.
  ASSERT_TRUE(GetWindowRect(hwnd_, &window));
  ASSERT_EQ(primary->Blt(&window, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_GT(host_.PresentCount(), presentsBefore);
  ASSERT_EQ(host_.LastImageWidth(), 640);
  ASSERT_EQ(host_.LastImageHeight(), 480);
  const auto& image = host_.LastImage();
  // Pixels are indexed as y * width + x. (639, 479) lies in the marked corner, and (629, 470) is
  // the pixel just left of it.
  EXPECT_EQ(image[0], 0x0000FFu);
  EXPECT_EQ(image[479 * 640 + 639], 0xFF0000u);
  EXPECT_EQ(image[470 * 640 + 629], 0x0000FFu);

  // A Blt reaching outside the window is clipped to it: the desktop keeps its colour.
  RECT wide{window.left - 10, window.top, window.left + 630, window.bottom};
  // The target is the window moved 10 pixels to the left. It is still 640 wide, because Blt does
  // not stretch. Its first 10 columns lie outside the window, so the pixel at left - 1 stays green
  // and the one at left is written.
  ASSERT_EQ(primary->Blt(&wide, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PixelAt(primary, window.left - 1, window.top), 0x00FF00u);
  EXPECT_EQ(PixelAt(primary, window.left, window.top), 0x0000FFu);
}

TEST_F(DirectDrawTest, BltCopiesBetweenOverlappingRectanglesOfOneSurface) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> s;
  ASSERT_EQ(CreateOffscreen(8, 1, &s), DD_OK);
  // Numbers the pixels 1 to 8, so that the result shows where each one came from.
  for (int x = 0; x < 8; ++x) {
    RECT one{x, 0, x + 1, 1};
    Fill(s, static_cast<uint32_t>(x + 1), &one);
  }
  RECT from{0, 0, 6, 1};
  RECT to{2, 0, 8, 1};
  ASSERT_EQ(s->Blt(&to, s, &from, DDBLT_WAIT, nullptr), DD_OK);
  std::vector<uint32_t> row;
  for (int x = 0; x < 8; ++x) row.push_back(PixelAt(s, x, 0));
  // Source pixels 0 to 5 land on 2 to 7. A simple copy from left to right would read pixels it had
  // already overwritten and give 1, 2, 1, 2, 1, 2, 1, 2.
  EXPECT_EQ(row, (std::vector<uint32_t>{1, 2, 1, 2, 3, 4, 5, 6}));

  // 5 pixels into a target of 6.
  RECT smaller{0, 0, 5, 1};
  EXPECT_EQ(s->Blt(&to, s, &smaller, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT) << "no stretching";
  // It has the right width of 6, but reaches to 10 on a surface that is 8 wide.
  RECT outside{4, 0, 10, 1};
  EXPECT_EQ(s->Blt(&to, s, &outside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST_F(DirectDrawTest, FlipChainSwapsContentsAndShowsTheFront) {
  ASSERT_EQ(dd7_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // A mode the host does not offer is refused, and a valid one can still be set afterwards.
  EXPECT_EQ(dd7_->SetDisplayMode(123, 45, 32, 0, 0), DDERR_UNSUPPORTEDMODE);
  ASSERT_EQ(dd7_->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
  // The screen metrics follow the mode that was set, not the size the host started with.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  ASSERT_TRUE(host_.CurrentDisplayMode().has_value());

  Ref<IDirectDrawSurface7> front, back;
  ASSERT_EQ(CreateFlipChain(&front), DD_OK);
  DDSCAPS2 caps = {};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // Kept to compare with the address after the flip.
  void* backMemory = desc.lpSurface;
  back->Unlock(nullptr);
  EXPECT_EQ(desc.dwWidth, 640u);
  EXPECT_EQ(desc.dwHeight, 480u);

  Fill(front, 0x111111);
  Fill(back, 0x222222);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  ASSERT_EQ(host_.LastImageWidth(), 640);
  EXPECT_EQ(host_.LastImage()[0], 0x222222u);
  // Flip exchanges the contents: the back buffer now holds what the front held before.
  EXPECT_EQ(PixelAt(back, 0, 0), 0x111111u);
  ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(desc.lpSurface, backMemory) << "the back buffer keeps its pixel memory";
  // A lock on the back buffer blocks the flip, although the call is made on the front.
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
  back->Unlock(nullptr);
  // The lock is gone by now, so this refusal is about the surface: a chain is flipped through its
  // front.
  EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
}

// The host's last image is what was shown, whatever happens to the surface's pixels after
// it: written through a lock or a context without being shown again, or the surface gone.
TEST_F(DirectDrawTest, LastImageKeepsWhatWasShownWhenThePixelsChangeUnseen) {
  // One way to alter or remove the front surface without presenting it. apply receives the Ref as
  // well as the pointer, because releasing the surface must also clear the Ref.
  struct Change {
    const char* label;
    std::function<void(IDirectDrawSurface7* front, Ref<IDirectDrawSurface7>& frontRef)> apply;
  };
  // Returns with the lock still held. The loop below ends it after the host's image has been
  // checked.
  const auto writeLocked = [](IDirectDrawSurface7* front, Ref<IDirectDrawSurface7>&) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(front->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    static_cast<uint32_t*>(desc.lpSurface)[0] = 0x777777;  // not unlocked: not shown
  };
  const std::vector<Change> changes{
      {"written while locked", writeLocked},
      {"drawn on through a context",
       [](IDirectDrawSurface7* front, Ref<IDirectDrawSurface7>&) {
         HDC dc = nullptr;
         ASSERT_EQ(front->GetDC(&dc), DD_OK);
         SetTextColor(dc, 0x070707);
         ASSERT_TRUE(TextOutA(dc, 0, 0, "WWWW", 4));  // not released: not shown
       }},
      {"released",
       [](IDirectDrawSurface7*, Ref<IDirectDrawSurface7>& frontRef) {
         // The Ref is cleared by hand, since its destructor would otherwise release the same
         // reference again.
         frontRef.p->Release();
         frontRef.p = nullptr;
       }},
  };
  ASSERT_EQ(dd7_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd7_->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
  for (const Change& change : changes) {
    Ref<IDirectDrawSurface7> front;
    ASSERT_EQ(CreateFlipChain(&front), DD_OK);
    // The fill presents the front, which makes this colour the host's last image. The count is
    // taken after it.
    Fill(front, 0x123456);
    const int presents = host_.PresentCount();
    // The same Ref is passed twice: it converts to a raw pointer for the first parameter and binds
    // as a reference to the second.
    change.apply(front, front);
    EXPECT_EQ(host_.PresentCount(), presents) << change.label;
    ASSERT_EQ(host_.LastImage().size(), 640u * 480u) << change.label;
    EXPECT_EQ(host_.LastImage()[0], 0x123456u) << change.label;
    EXPECT_EQ(host_.LastImage()[479 * 640 + 639], 0x123456u) << change.label;
    // Ends the lock left by the first change. The result is ignored because not every change takes
    // a lock, and after the last one the Ref is null.
    if (front != nullptr) front->Unlock(nullptr);
  }
}

// A Blt to the screen is shown right after it, which replaces the host's image; while the
// window has no area nothing is shown, and the host's image must stay the last one shown.
TEST_F(DirectDrawTest, BltThatShowsNothingLeavesTheLastImage) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> primary;
  Ref<IDirectDrawClipper> clipper;
  ASSERT_EQ(CreatePrimary(&primary), DD_OK);
  ASSERT_EQ(dd7_->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(clipper->SetHWnd(0, hwnd_), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  // Presents the window's area in blue, the image that has to survive the next steps.
  Fill(primary, 0x0000FF);
  const int presents = host_.PresentCount();
  // Saved so that the window can get its area back below.
  const RECT shown = platform::FindWindow(hwnd_)->rect;
  // Changes the window record directly, giving it an empty rectangle at the same corner.
  platform::FindWindow(hwnd_)->rect = RECT{shown.left, shown.top, shown.left, shown.top};
  // BltFast is not clipped to the window: it writes, and shows nothing.
  Ref<IDirectDrawSurface7> green;
  ASSERT_EQ(CreateOffscreen(1024, 768, &green), DD_OK);
  Fill(green, 0x00FF00);
  ASSERT_EQ(primary->BltFast(0, 0, green, nullptr, 0), DD_OK);
  // The primary itself did turn green, so the unchanged image below is not due to a copy that
  // failed.
  EXPECT_EQ(PixelAt(primary, shown.left, shown.top), 0x00FF00u);
  EXPECT_EQ(host_.PresentCount(), presents);
  ASSERT_FALSE(host_.LastImage().empty());
  EXPECT_EQ(host_.LastImage()[0], 0x0000FFu);
  platform::FindWindow(hwnd_)->rect = shown;
  Fill(primary, 0xFF0000);
  // Exactly one more: presenting resumes with the window's area, and nothing is made up for the
  // BltFast.
  EXPECT_EQ(host_.PresentCount(), presents + 1);
  EXPECT_EQ(host_.LastImage()[0], 0xFF0000u);
}

TEST_F(DirectDrawTest, DisplayModeNeedsExclusiveLevel) {
  ASSERT_EQ(Windowed(), DD_OK);
  // Both the mode change and the flip chain are refused at the normal level.
  EXPECT_EQ(dd7_->SetDisplayMode(640, 480, 32, 0, 0), DDERR_NOEXCLUSIVEMODE);
  Ref<IDirectDrawSurface7> front;
  EXPECT_EQ(CreateFlipChain(&front), DDERR_NOEXCLUSIVEMODE);
}

TEST_F(DirectDrawTest, NthCallFaultFailsOnlyThatCall) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> s;
  ASSERT_EQ(CreateOffscreen(4, 4, &s), DD_OK);
  const HRESULT injected = static_cast<HRESULT>(0x88760000u | 123);
  // The number counts calls of that name from 1, so the first Lock succeeds, the second fails and
  // the third succeeds. PixelAt would add to the count, which is why it is not used in this test.
  host_.FailCall("Lock", 2, injected);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  s->Unlock(nullptr);
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), injected);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED) << "the failed Lock did nothing";
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  s->Unlock(nullptr);
  // The call that was made to fail is counted too.
  EXPECT_EQ(host_.CallCount("Lock"), 3);
}

// Every checked call, by its exact name, fails with the chosen result when told to.
TEST_F(DirectDrawTest, EveryCheckedCallCanBeMadeToFail) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> s, other, primary;
  Ref<IDirectDrawClipper> clipper;
  ASSERT_EQ(CreateOffscreen(8, 8, &s), DD_OK);
  ASSERT_EQ(CreateOffscreen(8, 8, &other), DD_OK);
  ASSERT_EQ(CreatePrimary(&primary), DD_OK);
  ASSERT_EQ(dd7_->CreateClipper(0, &clipper, nullptr), DD_OK);

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  DDCOLORKEY key{};
  DDSCAPS2 caps = {};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  HDC dc = nullptr;
  // Some of these would be refused anyway, such as Flip on an offscreen surface or SetDisplayMode
  // at the normal level. Expecting the injected code therefore shows that the fault comes before
  // the call's own checks. The local out pointers need no release, as a failed call hands out no
  // object.
  const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls{
      {"DirectDrawCreate", [] { IDirectDraw* dd = nullptr; return DirectDrawCreate(nullptr, &dd, nullptr); }},
      {"QueryInterface", [&] { void* p = nullptr; return dd7_->QueryInterface(IID_IDirectDraw7, &p); }},
      {"SetCooperativeLevel", [&] { return dd7_->SetCooperativeLevel(hwnd_, DDSCL_NORMAL); }},
      {"SetDisplayMode", [&] { return dd7_->SetDisplayMode(640, 480, 32, 0, 0); }},
      {"CreateSurface", [&] { IDirectDrawSurface7* p = nullptr; return CreateOffscreen(8, 8, &p); }},
      {"GetAttachedSurface", [&] { IDirectDrawSurface7* p = nullptr; return s->GetAttachedSurface(&caps, &p); }},
      {"CreateClipper", [&] { IDirectDrawClipper* p = nullptr; return dd7_->CreateClipper(0, &p, nullptr); }},
      {"SetHWnd", [&] { return clipper->SetHWnd(0, hwnd_); }},
      {"SetClipper", [&] { return primary->SetClipper(clipper); }},
      {"Blt", [&] { return s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx); }},
      {"BltFast", [&] { return s->BltFast(0, 0, other, nullptr, 0); }},
      {"Lock", [&] { return s->Lock(nullptr, &desc, 0, nullptr); }},
      {"GetDC", [&] { return s->GetDC(&dc); }},
      {"SetColorKey", [&] { return s->SetColorKey(DDCKEY_SRCBLT, &key); }},
      {"Flip", [&] { return s->Flip(nullptr, 0); }},
      {"Restore", [&] { return s->Restore(); }},
  };
  HRESULT injected = static_cast<HRESULT>(0x88760000u | 1);
  for (const auto& [name, call] : calls) {
    // Raises the code for every name, so a result left over from another entry cannot pass for the
    // right one.
    host_.FailCall(name, 0, ++injected);
    EXPECT_EQ(call(), injected) << name;
    EXPECT_EQ(call(), injected) << name << " (0 means every call)";
  }
  // The failed Lock and GetDC calls left no lock and no context behind.
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(s->ReleaseDC(dc), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, FailedCreateSurfaceHandsOutNothing) {
  ASSERT_EQ(Windowed(), DD_OK);
  host_.FailCall("CreateSurface", 1, DDERR_OUTOFMEMORY);
  // Starts as a non-null value to prove that a failed CreateSurface sets the pointer to null.
  IDirectDrawSurface7* s = reinterpret_cast<IDirectDrawSurface7*>(1);
  EXPECT_EQ(CreateOffscreen(8, 8, &s), DDERR_OUTOFMEMORY);
  EXPECT_EQ(s, nullptr);
  Ref<IDirectDrawSurface7> second;
  // The fault was set for the first call, so the next one works normally.
  EXPECT_EQ(CreateOffscreen(8, 8, &second), DD_OK);
}

// Taking the display away loses every surface: each drawing call on it, or from it as a
// source, fails with DDERR_SURFACELOST until Restore brings it back with undefined contents.
TEST_F(DirectDrawTest, LostSurfacesRefuseDrawingUntilRestored) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> s, source;
  ASSERT_EQ(CreateOffscreen(8, 8, &s), DD_OK);
  ASSERT_EQ(CreateOffscreen(8, 8, &source), DD_OK);
  Fill(s, 0x123456);
  Fill(source, 0x654321);
  EXPECT_EQ(s->Restore(), DD_OK) << "restoring a surface that is not lost changes nothing";
  EXPECT_EQ(PixelAt(s, 7, 7), 0x123456u);

  host_.QueueEvent(1, Event(platform::HostEvent::Kind::SurfacesLost));
  MSG msg{};
  // The loss is queued as a host event and takes effect when the message queue is read, so this
  // call has to come before the IsLost checks.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "no message, only the loss";
  EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(source->IsLost(), DDERR_SURFACELOST);

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  HDC dc = nullptr;
  // The parameter is the surface drawn on, while source is captured. The order matters: entries 1
  // and 2, the two that read from source, are used by index further down.
  const std::vector<std::pair<const char*, std::function<HRESULT(IDirectDrawSurface7*)>>> drawing{
      {"colour fill", [&](IDirectDrawSurface7* d) { return d->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx); }},
      {"Blt", [&](IDirectDrawSurface7* d) { return d->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr); }},
      {"BltFast", [&](IDirectDrawSurface7* d) { return d->BltFast(0, 0, source, nullptr, DDBLTFAST_WAIT); }},
      {"Lock", [&](IDirectDrawSurface7* d) { return d->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr); }},
      {"GetDC", [&](IDirectDrawSurface7* d) { return d->GetDC(&dc); }},
  };
  for (const auto& [name, call] : drawing) EXPECT_EQ(call(s), DDERR_SURFACELOST) << name;
  // What does not touch the pixels still works on a lost surface.
  EXPECT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
  DDCOLORKEY key{0, 0};
  EXPECT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

  // A failing Restore leaves the surface lost.
  host_.FailCall("Restore", host_.CallCount("Restore") + 1, DDERR_GENERIC);
  // Fault numbers count from the start of the test. Restore has already run once, so the fault was
  // set for call 2, this one, and the Restore after it succeeds.
  EXPECT_EQ(s->Restore(), DDERR_GENERIC);
  EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
  ASSERT_EQ(s->Restore(), DD_OK);
  EXPECT_EQ(s->IsLost(), DD_OK);
  EXPECT_EQ(PixelAt(s, 0, 0), platform::Surface::kRestoredPixel) << "the old contents are gone";
  EXPECT_EQ(PixelAt(s, 7, 7), platform::Surface::kRestoredPixel);
  // The source is still lost: copies from it are refused.
  EXPECT_EQ(drawing[1].second(s), DDERR_SURFACELOST);
  EXPECT_EQ(drawing[2].second(s), DDERR_SURFACELOST);
  ASSERT_EQ(source->Restore(), DD_OK);
  for (const auto& [name, call] : drawing) {
    EXPECT_EQ(call(s), DD_OK) << name;
    // A lock or context left open would make the next use of the surface fail as busy. The names
    // are char pointers, hence the std::string for comparing their text.
    if (std::string(name) == "Lock") s->Unlock(nullptr);
    if (std::string(name) == "GetDC") s->ReleaseDC(dc);
  }
}

// A flip chain is lost whole and restored through its front; the back buffer cannot be
// restored on its own, and Flip waits for both.
TEST_F(DirectDrawTest, AFlipChainIsRestoredThroughItsFront) {
  ASSERT_EQ(dd7_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd7_->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
  Ref<IDirectDrawSurface7> front, back;
  ASSERT_EQ(CreateFlipChain(&front), DD_OK);
  DDSCAPS2 caps{DDSCAPS_BACKBUFFER};
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  // Loses the surfaces at once, without an event and a message read.
  platform::LoseAllSurfaces();
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
  // Which error is returned is left open. What counts is that the back buffer stays lost.
  EXPECT_NE(back->Restore(), DD_OK);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  ASSERT_EQ(front->Restore(), DD_OK);
  // Restoring the front brought the back buffer along, with its contents replaced as well.
  EXPECT_EQ(back->IsLost(), DD_OK);
  EXPECT_EQ(PixelAt(back, 0, 0), platform::Surface::kRestoredPixel);
  Fill(back, 0x222222);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(host_.LastImage()[0], 0x222222u);
}

// A window larger than the screen it sits on: the host still gets the whole window, with
// what lies off the screen black.
class SmallScreenTest : public DirectDrawTest {
 protected:
  // Options() runs before the base class is constructed, so it has to be static and use no member
  // of the object.
  SmallScreenTest() : DirectDrawTest(Options()) {}
  static platform::MemoryHost::Options Options() {
    platform::MemoryHost::Options options;
    options.screenWidth = 320;
    options.screenHeight = 240;
    return options;
  }
};

TEST_F(SmallScreenTest, WindowPastTheScreenEdgePresentsBlackOffScreen) {
  ASSERT_EQ(Windowed(), DD_OK);
  Ref<IDirectDrawSurface7> primary, back;
  ASSERT_EQ(CreatePrimary(&primary), DD_OK);
  ASSERT_EQ(CreateOffscreen(640, 480, &back), DD_OK);
  Fill(back, 0x0000FF);
  RECT window{};
  ASSERT_TRUE(GetWindowRect(hwnd_, &window));  // (192, 144) to (832, 624): mostly off a 320 x 240 screen
  ASSERT_EQ(primary->Blt(&window, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  ASSERT_EQ(host_.LastImageWidth(), 640);
  ASSERT_EQ(host_.LastImageHeight(), 480);
  EXPECT_EQ(host_.LastImage()[0], 0x0000FFu);
  // The window starts at (192, 144) on a 320 x 240 screen, so 320 - 192 = 128 columns and 240 -
  // 144 = 96 rows are visible. (127, 95) is the last visible pixel; column 128 and row 96 are the
  // first black ones.
  EXPECT_EQ(host_.LastImage()[95 * 640 + 127], 0x0000FFu);
  EXPECT_EQ(host_.LastImage()[95 * 640 + 128], 0u);
  EXPECT_EQ(host_.LastImage()[96 * 640], 0u);
}

}  // namespace
