// The renderer's back-ends on the memory host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "hosts/memory/memory_host.h"
#include "platform/surface.h"
#include "render/full_screen_renderer.h"
#include "render/windowed_renderer.h"

namespace {

// A made-up error code: finding it in the log or on stderr shows that the report carries the
// result of the very call that was made to fail.
constexpr HRESULT kInjected = MakeDdError(123);

std::string ReadLog() {
  std::ifstream in("ErrLog.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds the expected log line by putting the code, as a signed decimal, in place of the first %d.
// The format must contain one: otherwise find gives npos and replace throws.
std::string LogLine(const char* format, HRESULT code) {
  std::string line(format);
  line.replace(line.find("%d"), 2, std::to_string(code));
  return line + "\n";
}

// Locks the surface for each single pixel, so the caller must not hold a lock or a device context
// on it. The row is found in bytes through lPitch, and then x counts whole 32-bit pixels.
uint32_t PixelAt(IDirectDrawSurface7* surface, int32_t x, int32_t y) {
  DDSURFACEDESC2 desc = ClearedSurfaceDescription();
  EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + static_cast<intptr_t>(y) * desc.lPitch;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  surface->Unlock(nullptr);
  return pixel;
}

// Gives each test a memory host with a shown window at (192, 144), 640 x 480, and no log. The
// lost-surface test also calls SetUp by hand between its rounds, so SetUp has to start by
// resetting the platform.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    platform::SetHost(&host);
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "RendererTest";
    RegisterClassExA(&windowClass);
    hwnd = CreateWindowExA(0, "RendererTest", "RendererTest", WS_POPUP | WS_CAPTION, 192, 144, 640, 480,
                           nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    // The tests compare the log's whole content or its absence. remove_all also clears away a
    // folder of this name, which some tests create, and does not mind when nothing is there.
    std::filesystem::remove_all("ErrLog.txt");
  }
  void TearDown() override { platform::ResetPlatform(); }

  platform::MemoryHost host;
  HWND hwnd = nullptr;
};

TEST_F(RendererTest, ColorFillConvertsColorRefToPixels) {
  WindowedRenderer renderer;
  // A windowed renderer is given 0 x 0, and its drawing surface still gets the size of the 1024 x
  // 768 screen; (1023, 767) below is its last pixel.
  ASSERT_EQ(renderer.Init(hwnd, 0, 0, 32), 0);
  // COLORREF is 0x00BBGGRR and a pixel 0x00RRGGBB: 0x00123456 is blue 12, green 34, red 56 and
  // becomes 0x00563412.
  const struct {
    COLORREF color;
    uint32_t pixel;
  } cases[] = {
      {0x00000000, 0x00000000},
      {0x000000FF, 0x00FF0000},  // red
      {0x00FF0000, 0x000000FF},  // blue
      {0x00123456, 0x00563412},
      {0xAB0000FF, 0x00FF0000},  // the top byte is ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, c.color), 0);
    EXPECT_EQ(PixelAt(renderer.drawSurface, 0, 0), c.pixel);
    EXPECT_EQ(PixelAt(renderer.drawSurface, 1023, 767), c.pixel);
  }
}

TEST_F(RendererTest, SurfaceBufferWholeAndClipped) {
  WindowedRenderer renderer;
  ASSERT_EQ(renderer.Init(hwnd, 0, 0, 32), 0);
  IDirectDrawSurface7* surface = renderer.drawSurface;
  DDSURFACEDESC2 desc = ClearedSurfaceDescription();
  // Locked and released at once, just to learn the address and the pitch. Comparing pointers later
  // relies on the surface's memory staying where it is after Unlock.
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  surface->Unlock(nullptr);
  auto* memory = static_cast<uint8_t*>(desc.lpSurface);
  const intptr_t pitch = desc.lPitch;
  ASSERT_EQ(desc.dwWidth, 1024u);
  ASSERT_EQ(desc.dwHeight, 768u);

  SurfaceBuffer whole{};
  ASSERT_EQ(renderer.GetSurfaceBuffer(surface, &whole, nullptr), 0);
  EXPECT_EQ(whole.firstPixel, memory);
  // The end is one past the last visible pixel of the last row, 767 rows down and 1024 * 4 bytes
  // across, and not height * pitch, which would take in any padding.
  EXPECT_EQ(whole.endPixel, memory + 767 * pitch + 1024 * 4);
  EXPECT_EQ(whole.pitch, pitch);
  EXPECT_EQ(whole.height, 768);
  EXPECT_EQ(whole.width, 1024);
  EXPECT_EQ(whole.bitsPerPixel, 32);

  RECT clip = {10, 20, 30, 40};
  SurfaceBuffer part{};
  ASSERT_EQ(renderer.GetSurfaceBuffer(surface, &part, &clip), 0);
  // For the clip (10, 20, 30, 40) the first pixel is 20 rows down and 10 * 4 = 40 bytes in; the
  // last row is 39 and ends at 30 * 4 = 120 bytes.
  EXPECT_EQ(part.firstPixel, memory + 20 * pitch + 40);
  EXPECT_EQ(part.endPixel, memory + 39 * pitch + 120);
  EXPECT_EQ(part.height, 20);
  EXPECT_EQ(part.width, 20);

  RECT oversized = {-10, -10, 4096, 4096};
  ASSERT_EQ(renderer.GetSurfaceBuffer(surface, &part, &oversized), 0);
  // The rectangle goes in and out: the call cuts it to the surface and leaves the part that was
  // used in the caller's variable.
  EXPECT_EQ(oversized.left, 0);
  EXPECT_EQ(oversized.top, 0);
  EXPECT_EQ(oversized.right, 1024);
  EXPECT_EQ(oversized.bottom, 768);

  // The memory stays writable after the call, and text and presentation still work on it.
  whole.firstPixel[0] = 0x7F;
  EXPECT_EQ(renderer.DrawText(surface, 0, 0, 0xFF0000, ""), 0);
  EXPECT_EQ(renderer.Present(), 0);
}

TEST_F(RendererTest, BltFastClipsToTheDestination) {
  WindowedRenderer renderer;
  ASSERT_EQ(renderer.Init(hwnd, 0, 0, 32), 0);
  IDirectDrawSurface7* source = nullptr;
  ASSERT_EQ(renderer.CreateSurface(100, 100, &source), 0);
  DDSURFACEDESC2 desc = ClearedSurfaceDescription();
  ASSERT_EQ(source->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // Each source pixel spells its own position as y << 8 | x, so a copied pixel tells where it came
  // from. The 0x01 in the top byte keeps even (0, 0) apart from the cleared destination.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x] =
          0x01000000u | static_cast<uint32_t>(y << 8 | x);
  source->Unlock(nullptr);
  ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0), 0);

  // 100 x 100 at (-30, 700) on 1024 x 768: source (30, 0, 100, 68) lands at (0, 700).
  ASSERT_EQ(renderer.BltFast(renderer.drawSurface, source, -30, 700, nullptr, DDBLTFAST_WAIT), 0);
  EXPECT_EQ(PixelAt(renderer.drawSurface, 0, 700), 0x01000000u | 30);
  // The last visible column and row: x = 69 + 30 = 99 and y = 767 - 700 = 67. The two checks after
  // it sit just right of and just above the copied part and must stay 0.
  EXPECT_EQ(PixelAt(renderer.drawSurface, 69, 767), 0x01000000u | (67 << 8) | 99);
  EXPECT_EQ(PixelAt(renderer.drawSurface, 70, 700), 0u);
  EXPECT_EQ(PixelAt(renderer.drawSurface, 0, 699), 0u);
  source->Release();
}

TEST_F(RendererTest, DrawTextOfNothingDrawsNothing) {
  WindowedRenderer renderer;
  ASSERT_EQ(renderer.Init(hwnd, 0, 0, 32), 0);
  ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0), 0);
  EXPECT_EQ(renderer.DrawText(renderer.drawSurface, 50, 50, 0xFF0000, ""), 0);
  for (int y = 48; y < 70; ++y)
    for (int x = 48; x < 70; ++x) ASSERT_EQ(PixelAt(renderer.drawSurface, x, y), 0u);
  EXPECT_EQ(renderer.DrawText(renderer.drawSurface, 50, 50, 0xFF0000, "8"), 0);
  EXPECT_EQ(PixelAt(renderer.drawSurface, 0, 0), 0u);
}

TEST_F(RendererTest, PresentShowsTheWindowPartOfTheBackBuffer) {
  WindowedRenderer renderer;
  ASSERT_EQ(renderer.Init(hwnd, 0, 0, 32), 0);
  ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0x0000FF00), 0);  // green
  ASSERT_EQ(renderer.Present(), 0);
  ASSERT_EQ(host.LastImageWidth(), 640);
  ASSERT_EQ(host.LastImageHeight(), 480);
  EXPECT_EQ(host.LastImage().front(), 0x0000FF00u);
  EXPECT_EQ(host.LastImage().back(), 0x0000FF00u);
}

// With a caption and a border around the window, the picture goes to the client area: its
// top-left pixel is the back buffer's top-left pixel, and nothing of it is under the frame.
TEST(FramedWindowRenderer, PresentFillsTheClientArea) {
  platform::MemoryHost::Options options;
  options.frame = platform::WindowFrame{/*captionHeight=*/19, /*borderWidth=*/3};
  platform::MemoryHost host(options);
  platform::ResetPlatform();
  platform::SetHost(&host);
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "Framed";
  RegisterClassExA(&windowClass);
  // Grows the wanted client area to the outer size: (-3, -22, 643, 483), so the window is made 646
  // x 505 and its client area comes out as 640 x 480.
  RECT outer = {0, 0, 640, 480};
  AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION, FALSE, 0);
  HWND hwnd = CreateWindowExA(0, "Framed", "Framed", WS_POPUP | WS_CAPTION, 189, 133, outer.right - outer.left,
                              outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  {
    // The inner scope ends the renderer's life before the platform is reset and the host removed.
    WindowedRenderer renderer;
    ASSERT_EQ(renderer.Init(hwnd, 0, 0, 32), 0);
    const RECT shown = renderer.ShownArea();
    EXPECT_EQ(shown.right, 640);
    EXPECT_EQ(shown.bottom, 480);
    // Blue marks what must not be seen: it stays in the back buffer outside the shown area, and a
    // copy from a shifted or too large area would bring it into the picture, where the count below
    // looks for it as pixel 0x000000FF.
    ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0x00FF0000), 0);  // blue outside the picture
    ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0, &shown), 0);
    RECT topLeft = {0, 0, 1, 1};
    RECT bottomRight = {639, 479, 640, 480};
    ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0x000000FF, &topLeft), 0);      // red
    ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0x0000FF00, &bottomRight), 0);  // green
    ASSERT_EQ(renderer.Present(), 0);
    ASSERT_EQ(host.LastImageWidth(), 640);
    ASSERT_EQ(host.LastImageHeight(), 480);
    const std::vector<uint32_t>& image = host.LastImage();
    EXPECT_EQ(image.front(), 0x00FF0000u);
    EXPECT_EQ(image.back(), 0x0000FF00u);
    EXPECT_EQ(std::count(image.begin(), image.end(), 0x000000FFu), 0) << "nothing from outside the picture";
  }
  platform::ResetPlatform();
  platform::SetHost(nullptr);
}

// The shown area is what Present copies: the window's size from the back buffer's corner,
// clamped to the back buffer. A fill of that area reaches every presented pixel and no other.
TEST_F(RendererTest, ShownAreaIsWhatPresentCopies) {
  const struct {
    int32_t windowWidth, windowHeight;
    RECT shown;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1100, 300, {0, 0, 1024, 300}},  // wider than the 1024 x 768 screen
      {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windowWidth);
    HWND window = CreateWindowExA(0, "RendererTest", "RendererTest", WS_POPUP | WS_CAPTION, 0, 0, c.windowWidth,
                                  c.windowHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    WindowedRenderer renderer;
    ASSERT_EQ(renderer.Init(window, 0, 0, 32), 0);
    const RECT shown = renderer.ShownArea();
    EXPECT_EQ(shown.left, c.shown.left);
    EXPECT_EQ(shown.top, c.shown.top);
    EXPECT_EQ(shown.right, c.shown.right);
    EXPECT_EQ(shown.bottom, c.shown.bottom);

    ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0x000000FF), 0);  // red everywhere
    // For the empty window this rectangle has no area and must fill nothing. Taking it for no
    // rectangle at all would fill the whole surface, and the corner pixel would lose its red.
    ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0, &shown), 0);
    EXPECT_EQ(PixelAt(renderer.drawSurface, 1023, 767), 0x00FF0000u);  // outside: as it was
    if (shown.right > 0 && shown.bottom > 0) {
      EXPECT_EQ(PixelAt(renderer.drawSurface, shown.right - 1, shown.bottom - 1), 0u);
    }
    // A window within the screen: nothing of the first fill is presented.
    if (c.windowWidth == 640) {
      ASSERT_EQ(renderer.Present(), 0);
      const std::vector<uint32_t>& image = host.LastImage();
      EXPECT_EQ(image.size(), 640u * 480u);
      EXPECT_EQ(std::count(image.begin(), image.end(), 0x00FF0000u), 0);
    }
  }

  FullScreenRenderer fullScreen;
  ASSERT_EQ(fullScreen.Init(hwnd, 640, 480, 32), 0);
  const RECT whole = fullScreen.ShownArea();
  EXPECT_EQ(whole.right, 640);
  EXPECT_EQ(whole.bottom, 480);
}

// Every checked call of the windowed renderer: its line in the log, earlier lines kept, and
// the process ending with 1.
TEST_F(RendererTest, FatalReportsOfTheWindowedRenderer) {
  // One platform call made to fail and the line it must leave in the log. The messages name the
  // renderer's step, so Present reports a failed Blt as Flip, while ColorFill reports the same
  // call under its own name.
  struct Case {
    const char* call;
    // Calls of that name are counted from 1 over the host's life: Init makes two surfaces, so the
    // one made afterwards is CreateSurface 3. The rows with 0 name no position, and the first call
    // after the failure is set up is the one that meets it.
    int32_t nth;
    const char* message;
    std::function<void(WindowedRenderer&)> action;  // after a successful Init, or null to fail Init
  };
  IDirectDrawSurface7* scratch = nullptr;
  const Case cases[] = {
      {"DirectDrawCreate", 0, "DirectDrawCreate failed with Err : %d", nullptr},
      {"QueryInterface", 0, "QueryInterface failed with Err : %d", nullptr},
      {"SetCooperativeLevel", 0, "SetCooperativeLevel failed with Err : %d", nullptr},
      {"CreateSurface", 1, "CreateSurface failed with Err : %d", nullptr},
      {"CreateSurface", 2, "CreateSurface failed with Err : %d", nullptr},
      {"CreateClipper", 0, "CreateClipper failed with Err : %d", nullptr},
      {"SetHWnd", 0, "SetHWnd failed with Err : %d", nullptr},
      {"SetClipper", 0, "SetClipper failed with Err : %d", nullptr},
      {"CreateSurface", 3, "CreateSurface failed with Err : %d",
       [&](WindowedRenderer& r) { r.CreateSurface(8, 8, &scratch); }},
      {"Blt", 1, "ColorFill failed with Err : %d", [](WindowedRenderer& r) { r.ColorFill(r.drawSurface, 0); }},
      {"SetColorKey", 0, "SetColorKey failed with Err : %d",
       [](WindowedRenderer& r) { r.SetColorKey(r.drawSurface, 0); }},
      {"BltFast", 0, "BltFast failed with Err : %d",
       [](WindowedRenderer& r) { r.BltFast(r.drawSurface, r.drawSurface, 0, 0, nullptr, 0); }},
      {"Lock", 0, "GetSurfaceBuffer(Lock) failed with Err : %d",
       [](WindowedRenderer& r) {
         SurfaceBuffer buffer;
         r.GetSurfaceBuffer(r.drawSurface, &buffer, nullptr);
       }},
      {"GetDC", 0, "DrawText(GetDC) failed with Err : %d",
       [](WindowedRenderer& r) { r.DrawText(r.drawSurface, 0, 0, 0, "x"); }},
      {"Blt", 1, "Flip failed with Err : %d", [](WindowedRenderer& r) { r.Present(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.nth));
    {
      // Opening the stream drops the previous case's report, and the block closes it so that the
      // line is on disk before the child process starts. Finding it in front of the report later
      // shows that the renderer appends.
      std::ofstream earlier("ErrLog.txt");
      earlier << "an earlier line\n";
    }
    // The statement runs in a child process: std::exit ends that child alone, and neither its
    // renderer nor its injected failure reaches the next case. Code 90 means Init failed
    // unexpectedly and 91 that the call came back instead of ending the process; neither is the 1
    // asked for.
    EXPECT_EXIT(
        {
          WindowedRenderer renderer;
          if (c.action) {
            if (renderer.Init(hwnd, 0, 0, 32) != 0) std::exit(90);
            host.FailCall(c.call, c.nth, kInjected);
            c.action(renderer);
          } else {
            host.FailCall(c.call, c.nth, kInjected);
            renderer.Init(hwnd, 0, 0, 32);
          }
          std::exit(91);
        },
        // A failure exit, and the same line on stderr.
        ::testing::ExitedWithCode(1), "failed with Err : " + std::to_string(kInjected));
    EXPECT_EQ(ReadLog(), "an earlier line\n" + LogLine(c.message, kInjected));
  }
}

// A fatal error whose line cannot be logged (ErrLog.txt is a folder here; a read-only or full
// data folder does the same) still ends the process with 1 and the line on stderr: carrying
// on would end a broken run with 0 and no word.
TEST_F(RendererTest, AnUnwritableLogStillEndsTheProcessWithOne) {
  std::filesystem::create_directory("ErrLog.txt");
  // Ending with 0 after the call stands for a run that carried on, so the exit code tells whether
  // the renderer stopped. The second check does the same for a failure inside Init.
  EXPECT_EXIT(
      {
        WindowedRenderer renderer;
        if (renderer.Init(hwnd, 0, 0, 32) != 0) std::exit(90);
        host.FailCall("Blt", 0, kInjected);
        renderer.ColorFill(renderer.drawSurface, 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "failed with Err : " + std::to_string(kInjected));
  EXPECT_EXIT(
      {
        WindowedRenderer renderer;
        host.FailCall("SetHWnd", 0, kInjected);
        renderer.Init(hwnd, 0, 0, 32);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "failed with Err : " + std::to_string(kInjected));
  std::filesystem::remove_all("ErrLog.txt");
}

// A whole frame's worth of renderer calls; all must succeed.
void DrawAFrame(Renderer& renderer) {
  ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0x000000FF), 0);
  SurfaceBuffer buffer{};
  ASSERT_EQ(renderer.GetSurfaceBuffer(renderer.drawSurface, &buffer, nullptr), 0);
  ASSERT_EQ(renderer.DrawText(renderer.drawSurface, 50, 50, 0xFF0000, "1.00"), 0);
  ASSERT_EQ(renderer.Present(), 0);
}

std::unique_ptr<Renderer> MakeRenderer(bool fullScreen, HWND hwnd) {
  std::unique_ptr<Renderer> renderer;
  if (fullScreen) renderer = std::make_unique<FullScreenRenderer>();
  else renderer = std::make_unique<WindowedRenderer>();
  const HRESULT hr = fullScreen ? renderer->Init(hwnd, 640, 480, 32) : renderer->Init(hwnd, 0, 0, 32);
  EXPECT_EQ(hr, 0);
  return renderer;
}

// Each drawing call that meets lost surfaces, whether the loss is real (the display was taken
// away) or only that one call's answer: the renderer restores its surfaces, the operation
// returns DDERR_SURFACELOST, nothing is logged, and the next frame draws as usual.
TEST_F(RendererTest, LostSurfacesAreRestoredAndReported) {
  // One drawing operation and the platform call in it that meets the loss. The operation is also
  // handed a surface created by the caller, which the bltFast lambda alone draws from.
  struct Case {
    bool fullScreen;
    const char* call;  // the platform call that meets the loss
    std::function<HRESULT(Renderer&, IDirectDrawSurface7*)> operation;
  };
  const auto colorFill = [](Renderer& r, IDirectDrawSurface7*) { return r.ColorFill(r.drawSurface, 0); };
  const auto surfaceBuffer = [](Renderer& r, IDirectDrawSurface7*) {
    SurfaceBuffer buffer{};
    return r.GetSurfaceBuffer(r.drawSurface, &buffer, nullptr);
  };
  const auto drawText = [](Renderer& r, IDirectDrawSurface7*) { return r.DrawText(r.drawSurface, 0, 0, 0, "x"); };
  const auto bltFast = [](Renderer& r, IDirectDrawSurface7* sprite) {
    return r.BltFast(r.drawSurface, sprite, 10, 10, nullptr, DDBLTFAST_WAIT);
  };
  const auto present = [](Renderer& r, IDirectDrawSurface7*) { return r.Present(); };
  // Present is listed twice for full screen because it makes two calls that can meet a loss,
  // BltFast into the back surface and Flip to show it; in a window a Blt does the work.
  const Case cases[] = {
      {false, "Blt", colorFill},  {false, "Lock", surfaceBuffer}, {false, "GetDC", drawText},
      {false, "BltFast", bltFast}, {false, "Blt", present},        {true, "Blt", colorFill},
      {true, "Lock", surfaceBuffer}, {true, "GetDC", drawText},    {true, "BltFast", bltFast},
      {true, "BltFast", present},  {true, "Flip", present},
  };
  for (const auto& c : cases) {
    for (const bool realLoss : {false, true}) {
      SCOPED_TRACE(std::string(c.fullScreen ? "full screen " : "windowed ") + c.call + (realLoss ? " real loss" : " injected"));
      platform::ResetPlatform();
      // The fixture has run this once already, but each round needs a platform without the window
      // and the lost surfaces of the round before.
      SetUp();
      auto renderer = MakeRenderer(c.fullScreen, hwnd);
      IDirectDrawSurface7* sprite = nullptr;
      ASSERT_EQ(renderer->CreateSurface(16, 16, &sprite), 0);
      if (realLoss) {
        platform::LoseAllSurfaces();
      } else {
        // The count plus one is the next call of that name, whatever MakeRenderer and
        // CreateSurface have already used up. The surfaces themselves stay intact, so the
        // restoring has to cope with surfaces that were not lost.
        host.FailCall(c.call, host.CallCount(c.call) + 1, DDERR_SURFACELOST);
      }
      EXPECT_EQ(c.operation(*renderer, sprite), DDERR_SURFACELOST);
      EXPECT_EQ(renderer->drawSurface->IsLost(), DD_OK);
      EXPECT_EQ(renderer->primarySurface->IsLost(), DD_OK);
      EXPECT_EQ(renderer->backSurface->IsLost(), DD_OK);
      // The type of the stored lambda picks out the cases that pass the sprite to a call; the call
      // name would not do, as the full-screen Present uses BltFast too without touching the
      // sprite.
      const bool spriteInCall = c.operation.target_type() == typeid(bltFast);
      // After a real loss, ColorFill leaves the sprite lost and its owner has to restore it, while
      // BltFast brings it back. An injected loss never took it away.
      EXPECT_EQ(sprite->IsLost(), spriteInCall || !realLoss ? DD_OK : DDERR_SURFACELOST)
          << "a caller's surface is restored when its own call met the loss";
      EXPECT_FALSE(std::filesystem::exists("ErrLog.txt"));
      DrawAFrame(*renderer);
      EXPECT_EQ(host.LastImage().front(), 0x00FF0000u) << "the next frame is shown";
      sprite->Release();
    }
  }
}

// A renderer surface that cannot be restored is made anew, device and all; when that fails
// too, the creation's own report ends the process. A caller's surface that cannot be restored
// is fatal with the message of the call that met the loss.
TEST_F(RendererTest, UnrestorableSurfacesAreMadeAnewOrFatal) {
  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
    auto renderer = MakeRenderer(fullScreen, hwnd);
    const int32_t devices = host.CallCount("DirectDrawCreate");
    platform::LoseAllSurfaces();
    // The first Restore fails, so the renderer has to build its device and surfaces again: exactly
    // one more DirectDrawCreate. The caller still sees just DDERR_SURFACELOST, and nothing is
    // logged because the recreation succeeds.
    host.FailCall("Restore", host.CallCount("Restore") + 1, DDERR_GENERIC);
    EXPECT_EQ(renderer->ColorFill(renderer->drawSurface, 0), DDERR_SURFACELOST);
    EXPECT_EQ(host.CallCount("DirectDrawCreate"), devices + 1);
    EXPECT_FALSE(std::filesystem::exists("ErrLog.txt"));
    DrawAFrame(*renderer);
    if (fullScreen) {
      EXPECT_EQ(host.CurrentDisplayMode()->width, 640);
    }
  }

  struct Fatal {
    bool fullScreen;
    const char* recreation;  // the step of the recreation that fails, or null for a caller's surface
    const char* message;
  };
  const Fatal fatals[] = {
      {false, "CreateSurface", "CreateSurface failed with Err : %d"},
      {true, "SetDisplayMode", "SetDisplayMode failed with Err : %d"},
      {false, nullptr, "BltFast failed with Err : %d"},
  };
  for (const auto& f : fatals) {
    SCOPED_TRACE(f.message);
    std::filesystem::remove_all("ErrLog.txt");
    EXPECT_EXIT(
        {
          auto renderer = MakeRenderer(f.fullScreen, hwnd);
          IDirectDrawSurface7* sprite = nullptr;
          if (renderer->CreateSurface(16, 16, &sprite) != 0) std::exit(90);
          platform::LoseAllSurfaces();
          // The caller's surface comes first, so the first Restore is the sprite's there.
          host.FailCall("Restore", host.CallCount("Restore") + 1, kInjected);
          if (f.recreation != nullptr) {
            // Counted from now, since MakeRenderer has already made calls of this name: the next
            // one belongs to the recreation.
            host.FailCall(f.recreation, host.CallCount(f.recreation) + 1, kInjected);
            renderer->ColorFill(renderer->drawSurface, 0);
          } else {
            renderer->BltFast(renderer->drawSurface, sprite, 0, 0, nullptr, DDBLTFAST_WAIT);
          }
          std::exit(91);
        },
        ::testing::ExitedWithCode(1), "failed with Err : " + std::to_string(kInjected));
    // In the BltFast row the logged code is the one the sprite's Restore gave, under the message
    // of BltFast; the DDERR_SURFACELOST that started it is not what gets reported.
    EXPECT_EQ(ReadLog(), LogLine(f.message, kInjected));
  }
}

// When the recreation fails and its report cannot be written, the process still ends with 1.
TEST_F(RendererTest, AnUnloggedFailedRecreationEndsTheProcess) {
  std::filesystem::create_directory("ErrLog.txt");
  // The failed Restore forces a recreation, and the + 2 lets its first CreateSurface succeed and
  // the second fail, so it breaks off halfway. A renderer that carried on from there would reach
  // the exit with 0.
  EXPECT_EXIT(
      {
        WindowedRenderer renderer;
        if (renderer.Init(hwnd, 0, 0, 32) != 0) std::exit(90);
        platform::LoseAllSurfaces();
        host.FailCall("Restore", host.CallCount("Restore") + 1, DDERR_GENERIC);
        host.FailCall("CreateSurface", host.CallCount("CreateSurface") + 2, kInjected);
        renderer.ColorFill(renderer.drawSurface, 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "failed with Err : " + std::to_string(kInjected));
  std::filesystem::remove_all("ErrLog.txt");
}

TEST_F(RendererTest, FullScreenTakesTheDisplayAt640x480x32) {
  FullScreenRenderer renderer;
  ASSERT_EQ(renderer.Init(hwnd, 640, 480, 32), 0);
  const auto mode = host.CurrentDisplayMode();
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(mode->width, 640);
  EXPECT_EQ(mode->height, 480);
  EXPECT_EQ(mode->bpp, 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);

  SurfaceBuffer buffer{};
  ASSERT_EQ(renderer.GetSurfaceBuffer(renderer.drawSurface, &buffer, nullptr), 0);
  EXPECT_EQ(buffer.width, 640);
  EXPECT_EQ(buffer.height, 480);
  EXPECT_EQ(buffer.bitsPerPixel, 32);
  // Drawing goes to a surface of its own. A flip exchanges the front and back surfaces, so drawing
  // straight on the back one would leave an older picture there for a second present.
  EXPECT_NE(renderer.drawSurface, renderer.backSurface);

  // Two presents without drawing in between show the same picture.
  ASSERT_EQ(renderer.ColorFill(renderer.drawSurface, 0), 0);
  ASSERT_EQ(renderer.DrawText(renderer.drawSurface, 50, 50, 0xFF0000, "12.50"), 0);
  ASSERT_EQ(renderer.Present(), 0);
  // A copy and not a reference, because the next Present replaces the host's last image.
  const std::vector<uint32_t> first = host.LastImage();
  ASSERT_EQ(renderer.Present(), 0);
  EXPECT_EQ(host.LastImage(), first);
  EXPECT_EQ(host.LastImageWidth(), 640);
  // Blue text in the picture rules out that two empty images were found equal.
  EXPECT_NE(std::count(first.begin(), first.end(), 0x000000FFu), 0);
}

TEST_F(RendererTest, FatalReportsOfTheFullScreenRenderer) {
  struct Case {
    const char* call;
    int32_t nth;
    uint16_t width;
    HRESULT code;
    const char* message;
    // Whether the failure is to strike in Present after a good Init, or in Init itself.
    bool present;
  };
  // The messages follow the renderer's steps, not the platform calls: a failed GetAttachedSurface
  // is reported as CreateSurface, and the BltFast inside Present as Flip. CreateSurface 1 and 2
  // are the two creations Init makes.
  const Case cases[] = {
      {"SetDisplayMode", 0, 640, kInjected, "SetDisplayMode failed with Err : %d", false},
      // A mode the display does not have is refused by the display itself.
      {"", 0, 641, DDERR_UNSUPPORTEDMODE, "SetDisplayMode failed with Err : %d", false},
      {"CreateSurface", 1, 640, kInjected, "CreateSurface failed with Err : %d", false},
      {"GetAttachedSurface", 0, 640, kInjected, "CreateSurface failed with Err : %d", false},
      {"CreateSurface", 2, 640, kInjected, "CreateSurface failed with Err : %d", false},
      {"BltFast", 0, 640, kInjected, "Flip failed with Err : %d", true},
      {"Flip", 0, 640, kInjected, "Flip failed with Err : %d", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.nth) + " width " + std::to_string(c.width));
    std::filesystem::remove_all("ErrLog.txt");
    EXPECT_EXIT(
        {
          FullScreenRenderer renderer;
          if (c.present) {
            if (renderer.Init(hwnd, c.width, 480, 32) != 0) std::exit(90);
            host.FailCall(c.call, c.nth, c.code);
            renderer.Present();
          } else {
            // An empty name stands for no injected failure.
            if (*c.call != '\0') host.FailCall(c.call, c.nth, c.code);
            renderer.Init(hwnd, c.width, 480, 32);
          }
          std::exit(91);
        },
        ::testing::ExitedWithCode(1), "failed with Err : " + std::to_string(c.code));
    EXPECT_EQ(ReadLog(), LogLine(c.message, c.code));
  }
}

}  // namespace
