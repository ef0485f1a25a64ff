/*
 * Checks window classes, windows and small system calls against the memory host, which keeps lists
 * of the windows and message boxes it was given. The fixture's tests go through the Win32-style
 * calls and compare return values, rectangles, recorded messages and the host's lists. The frame
 * test at the end needs a host with different options for each case, so it runs without the
 * fixture and installs and removes its hosts itself.
 */
#include "tests/unit/platform/platform_fixture.h"

namespace {

class WindowTest : public PlatformTest {};

WNDCLASSEXA ClientClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = RecordingWndProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "Client";
  return wc;
}

TEST_F(WindowTest, ClassRegistrationChecksTheStructureSize) {
  WNDCLASSEXA wc = ClientClass();
  wc.cbSize = 48;  // the size on another platform: not this structure
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  // Creation has to fail here: the refused registration must leave no class behind.
  EXPECT_EQ(CreateWindowExA(0, "Client", "Client", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  wc.cbSize = sizeof wc;
  EXPECT_NE(RegisterClassExA(&wc), 0);
  EXPECT_EQ(RegisterClassExA(&wc), 0) << "already registered";
}

TEST_F(WindowTest, ShownWindowKeepsItsOuterRectangle) {
  WNDCLASSEXA wc = ClientClass();
  ASSERT_NE(RegisterClassExA(&wc), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  HWND hwnd = CreateWindowExA(WS_EX_LEFT, "Client", "Client", WS_POPUP | WS_CAPTION, 192, 144, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // Creation itself calls the window procedure, so WM_CREATE is recorded before ShowWindow; the
  // list was cleared in SetUp.
  EXPECT_EQ(SeenMessages().front().message, WM_CREATE);
  ShowWindow(hwnd, SW_SHOW);
  ASSERT_EQ(host_.ShownWindows().size(), 1u);
  const auto& shown = host_.ShownWindows()[0];
  EXPECT_EQ(shown.title, "Client");
  // This host has no frame around its windows, so the client area is the whole outer rectangle:
  // 192 + 640 = 832 and 144 + 480 = 624.
  EXPECT_EQ(shown.client.left, 192);
  EXPECT_EQ(shown.client.top, 144);
  EXPECT_EQ(shown.client.right, 832);
  EXPECT_EQ(shown.client.bottom, 624);
  // WS_POPUP alone does not decide what the host is told: with WS_CAPTION beside it the flag stays
  // false, and the bare popup below sets it.
  EXPECT_FALSE(shown.popup);
  EXPECT_EQ(SeenMessages().back().message, WM_ERASEBKGND);

  RECT rect{};
  ASSERT_TRUE(GetWindowRect(hwnd, &rect));
  EXPECT_EQ(rect.left, 192);
  EXPECT_EQ(rect.bottom, 624);
  OffsetRect(&rect, -192, -144);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 640);
  EXPECT_EQ(rect.bottom, 480);

  HWND popup = CreateWindowExA(0, "client", "Full", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr) << "class names ignore case";
  ShowWindow(popup, SW_SHOW);
  EXPECT_TRUE(host_.ShownWindows().back().popup);
}

TEST_F(WindowTest, UnknownClassGivesNoWindow) {
  EXPECT_EQ(CreateWindowExA(0, "Nope", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  RECT rect{};
  EXPECT_FALSE(GetWindowRect(nullptr, &rect));
}

TEST_F(WindowTest, SmallCalls) {
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(GetStockObject(BLACK_BRUSH), GetStockObject(BLACK_BRUSH));
  EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
  EXPECT_EQ(lstrlenA("Client"), 6);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  const DWORD before = GetTickCount();
  Sleep(5);
  // Sleep moves this host's clock by exactly the time asked for, so equality can be demanded. The
  // unsigned difference also holds across a wrap of the counter.
  EXPECT_EQ(GetTickCount() - before, 5u);
}

TEST_F(WindowTest, MessageBoxIsHandedToTheHostInUtf8) {
  platform::SetAnsiCodePage(949);
  EXPECT_EQ(MessageBoxA(nullptr, "Wrong map file.", "Error", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "\xC7\xD1", nullptr, MB_OK), IDOK);
  ASSERT_EQ(host_.MessageBoxes().size(), 2u);
  // The host keeps title and text in that order, the reverse of MessageBoxA's arguments.
  EXPECT_EQ(host_.MessageBoxes()[0], (std::pair<std::string, std::string>{"Error", "Wrong map file."}));
  EXPECT_EQ(host_.MessageBoxes()[1].second, "한");
}

TEST_F(WindowTest, ResetPlatformForgetsWindowsQueueAndKeys) {
  HWND hwnd = MakeWindow();
  host_.QueueEvent(1, Key(platform::HostEvent::Kind::KeyDown, 'A'));
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  PostMessageA(hwnd, 0x401, 0, 0);
  // Window, queued message and held key must exist before the reset, or the checks after it would
  // pass without showing anything.
  ASSERT_LT(GetKeyState('A'), 0);

  platform::ResetPlatform();
  RECT rect{};
  EXPECT_FALSE(GetWindowRect(hwnd, &rect));
  EXPECT_EQ(GetKeyState('A'), 0);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_NE(MakeWindow(), nullptr) << "the class can be registered again";
}

}  // namespace

namespace {

// The frame a host gives captioned windows: outer rectangle, client area and the points of
// mouse messages must all agree with it, and a bare popup has none.
TEST(WindowFrame, ClientAreaInsideTheHostsFrame) {
  // The outer rectangle runs to (746, 552). Caption 19 and border 3 give left 100 + 3 = 103, top
  // 50 + 3 + 19 = 72, right 746 - 3 = 743 and bottom 552 - 3 = 549. A border of 400 leaves no
  // width or height, so the client area collapses to an empty one at its top-left corner (500,
  // 1050).
  const struct {
    const char* name;
    platform::WindowFrame frame;
    DWORD style;
    RECT client;  // on the screen, for a window created at (100, 50) with the outer size 646 x 502
  } cases[] = {
      {"no frame", {0, 0}, WS_POPUP | WS_CAPTION, {100, 50, 746, 552}},
      {"caption 19, border 3", {19, 3}, WS_POPUP | WS_CAPTION, {103, 72, 743, 549}},
      {"popup ignores the frame", {19, 3}, WS_POPUP, {100, 50, 746, 552}},
      {"frame larger than the window", {600, 400}, WS_POPUP | WS_CAPTION, {500, 1050, 500, 1050}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryHost::Options options;
    options.frame = c.frame;
    platform::MemoryHost host(options);
    platform::ResetPlatform();
    platform::SetHost(&host);

    // The reverse calculation, from client area to outer rectangle: with caption 19 and border 3
    // it gives (-3, -22, 643, 483).
    RECT adjusted = {0, 0, 640, 480};
    ASSERT_TRUE(AdjustWindowRectEx(&adjusted, c.style, FALSE, WS_EX_LEFT));
    const bool framed = (c.style & WS_CAPTION) != 0;
    const LONG border = framed ? c.frame.borderWidth : 0;
    const LONG top = framed ? c.frame.borderWidth + c.frame.captionHeight : 0;
    EXPECT_EQ(adjusted.left, -border);
    EXPECT_EQ(adjusted.top, -top);
    EXPECT_EQ(adjusted.right, 640 + border);
    EXPECT_EQ(adjusted.bottom, 480 + border);

    WNDCLASSEXA wc = ClientClass();
    RegisterClassExA(&wc);
    HWND hwnd = CreateWindowExA(0, "Client", "Client", c.style, 100, 50, 646, 502, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(hwnd, &outer));
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.bottom, 552) << "the outer rectangle is what was asked for";

    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    // A client rectangle is relative to itself, so right and bottom are its width and height, 640
    // and 477 in the second case.
    EXPECT_EQ(client.right, c.client.right - c.client.left);
    EXPECT_EQ(client.bottom, c.client.bottom - c.client.top);
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(hwnd, &origin));
    EXPECT_EQ(origin.x, c.client.left);
    EXPECT_EQ(origin.y, c.client.top);

    // The host is shown the client area, and a mouse move at client (5, 7) carries (5, 7)
    // with the screen point beside it.
    ASSERT_EQ(host.ShownWindows().size(), 1u);
    EXPECT_EQ(host.ShownWindows()[0].client.left, c.client.left);
    EXPECT_EQ(host.ShownWindows()[0].client.top, c.client.top);
    EXPECT_EQ(host.ShownWindows()[0].client.right, c.client.right);
    EXPECT_EQ(host.ShownWindows()[0].client.bottom, c.client.bottom);
    host.QueueEvent(1, Event(platform::HostEvent::Kind::MouseMove, 5, 7));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    EXPECT_EQ(msg.lParam, MAKELPARAM(5, 7));
    // With the client area at (103, 72) the screen point is (108, 79). The move is delivered even
    // where the client area is empty.
    EXPECT_EQ(msg.pt.x, c.client.left + 5);
    EXPECT_EQ(msg.pt.y, c.client.top + 7);

    EXPECT_FALSE(GetClientRect(nullptr, &client));
    EXPECT_FALSE(ClientToScreen(nullptr, &origin));
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, c.style, FALSE, 0));
    platform::ResetPlatform();
    // The host lives in the loop body, so it is taken out before it goes out of scope.
    platform::SetHost(nullptr);
  }
}

}  // namespace
