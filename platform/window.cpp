// Window classes, windows and the small system calls around them.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/state.h"

using platform::CurrentHost;
using platform::State;

namespace {

// Keeps the registered window classes and the windows made from them in the shared platform state,
// and answers size and position queries from there. A class must be registered before a window can
// be created from it; creation copies the class's procedure and the frame insets into the window.
// Later queries work out the client area from the stored outer rectangle and insets on each call.
// Showing, timing, message boxes and frame measurements go to the current host.
platform::WindowClass* FindClass(const char* name) {
  if (name == nullptr) return nullptr;
  // Case is ignored, so registering "MAIN" after "Main" is refused as a duplicate.
  for (auto& wc : State().classes)
    if (strcasecmp(wc.name.c_str(), name) == 0) return &wc;
  return nullptr;
}

// Stable handles for the stock objects and cursors the client asks for; nothing draws with them.
PlatformGdiObject g_blackBrush{BLACK_BRUSH};
PlatformGdiObject g_otherStockObject{-1};
PlatformGdiObject g_arrowCursor{32512};

}  // namespace

namespace platform {

FrameInsets FrameFor(DWORD style) {
  // WS_CAPTION is two bits, so the whole mask is compared: a style with just one of them gets zero
  // insets.
  if ((style & WS_CAPTION) != WS_CAPTION) return FrameInsets{};
  const WindowFrame frame = CurrentHost().WindowFrameMetrics();
  const LONG border = std::max<LONG>(0, frame.borderWidth);
  const LONG caption = std::max<LONG>(0, frame.captionHeight);
  // The caption adds to the top alone: a border of 4 and a caption of 20 give insets of 4, 24, 4
  // and 4.
  return FrameInsets{border, border + caption, border, border};
}

RECT ClientAreaOnScreen(const PlatformWindow& window) {
  const RECT& outer = window.rect;
  const LONG left = outer.left + window.frame.left;
  const LONG top = outer.top + window.frame.top;
  // Clamping keeps the area from turning inside out: an outer rectangle from 100 to 105 with side
  // insets of 4 gives left 104 and right 101, which is raised to 104 for a width of 0.
  return RECT{left, top, std::max(left, outer.right - window.frame.right),
              std::max(top, outer.bottom - window.frame.bottom)};
}

}  // namespace platform

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpszClassName == nullptr ||
      wc->lpfnWndProc == nullptr)
    return 0;
  if (FindClass(wc->lpszClassName) != nullptr) return 0;  // already registered
  platform::PlatformState& state = State();
  platform::WindowClass entry;
  entry.name = wc->lpszClassName;
  entry.wc = *wc;
  entry.wc.lpszClassName = nullptr;  // the caller's string need not outlive the call
  entry.wc.lpszMenuName = nullptr;
  entry.atom = state.nextAtom++;
  state.classes.push_back(entry);
  return entry.atom;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  (void)parent;
  (void)menu;
  (void)instance;
  (void)param;
  const platform::WindowClass* wc = FindClass(className);
  if (wc == nullptr) return nullptr;
  auto window = std::make_unique<PlatformWindow>();
  window->className = wc->name;
  window->title = windowName != nullptr ? windowName : "";
  window->exStyle = exStyle;
  window->style = style;
  window->rect = RECT{x, y, x + width, y + height};
  window->frame = platform::FrameFor(style);
  window->wndProc = wc->wc.lpfnWndProc;
  HWND hwnd = window.get();
  window->inputContext.window = hwnd;
  platform::PlatformState& state = State();
  // The list owns the window from here on; hwnd stays valid because the move transfers ownership
  // without relocating the object.
  state.windows.push_back(std::move(window));
  if (state.inputWindow == nullptr) state.inputWindow = hwnd;

  // WM_CREATE is sent from inside the call; -1 refuses the creation. There is no
  // CREATESTRUCT in this subset, so lParam is 0.
  if (hwnd->wndProc(hwnd, WM_CREATE, 0, 0) == -1) {
    // Cleared before the erase destroys the window, so that the state keeps no dangling pointer;
    // an input window that was set earlier stays as it is.
    if (state.inputWindow == hwnd) state.inputWindow = nullptr;
    std::erase_if(state.windows, [hwnd](const auto& w) { return w.get() == hwnd; });
    return nullptr;
  }
  return hwnd;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  (void)cmdShow;
  PlatformWindow* window = platform::FindWindow(hwnd);
  if (window == nullptr) return FALSE;
  // Input moves to the window shown last, replacing the one that creation chose.
  State().inputWindow = hwnd;
  CurrentHost().ShowWindow(window->title.c_str(), platform::ClientAreaOnScreen(*window),
                           (window->style & WS_CAPTION) == 0);
  // Showing a window paints it, which first asks it to erase its background.
  window->wndProc(hwnd, WM_ERASEBKGND, 0, 0);
  return FALSE;  // "was previously hidden"
}

int GetSystemMetrics(int index) {
  const platform::PlatformState& state = State();
  switch (index) {
    case SM_CXSCREEN:
      // A display mode that has been set takes precedence over the host's own screen size.
      return state.displayMode ? state.displayMode->width : CurrentHost().ScreenWidth();
    case SM_CYSCREEN:
      return state.displayMode ? state.displayMode->height : CurrentHost().ScreenHeight();
    default:
      return 0;
  }
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  (void)instance;
  (void)name;
  return &g_arrowCursor;
}

HGDIOBJ GetStockObject(int object) {
  return object == BLACK_BRUSH ? &g_blackBrush : &g_otherStockObject;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  const PlatformWindow* window = platform::FindWindow(hwnd);
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = window->rect;
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  const PlatformWindow* window = platform::FindWindow(hwnd);
  if (window == nullptr || rect == nullptr) return FALSE;
  // An outer size of 648 by 508 with insets 4, 24, 4 and 4 yields (0, 0, 640, 480).
  const RECT client = platform::ClientAreaOnScreen(*window);
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  const PlatformWindow* window = platform::FindWindow(hwnd);
  if (window == nullptr || point == nullptr) return FALSE;
  const RECT client = platform::ClientAreaOnScreen(*window);
  point->x += client.left;
  point->y += client.top;
  return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  (void)menu;
  (void)exStyle;
  if (rect == nullptr) return FALSE;
  // The inverse of the client area calculation: with insets 4, 24, 4 and 4, (0, 0, 640, 480) grows
  // to (-4, -24, 644, 484), which is 648 by 508.
  const FrameInsets frame = platform::FrameFor(style);
  rect->left -= frame.left;
  rect->top -= frame.top;
  rect->right += frame.right;
  rect->bottom += frame.bottom;
  return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

int lstrlenA(LPCSTR s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

DWORD GetTickCount() { return CurrentHost().TickCount(); }

void Sleep(DWORD milliseconds) { CurrentHost().Sleep(milliseconds); }

int MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type) {
  (void)hwnd;
  (void)type;
  // Both strings are converted from the ANSI code page before the host gets them; a null caption
  // becomes "Error" and a null text an empty message.
  CurrentHost().MessageBox(platform::AnsiToUtf8(caption != nullptr ? caption : "Error"),
                           platform::AnsiToUtf8(text != nullptr ? text : ""));
  return IDOK;
}
