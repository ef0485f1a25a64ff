#include "app/main_window.h"

#include <cstdlib>

#include "app/globals.h"
#include "app/input.h"
#include "ui/ime_edit_box.h"

namespace {

struct WindowGeometry {
  DWORD style;
  int x;
  int y;
  int width;
  int height;
};

WindowGeometry ChooseGeometry() {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (g_fullScreen) return {WS_POPUP, 0, 0, screenWidth, screenHeight};
  // The picture and the mouse use client coordinates, so the client area is what must be
  // 640 x 480: the caption and border come on top of it, and the whole window is centred.
  const DWORD style = WS_POPUP | WS_CAPTION;
  RECT outer = {0, 0, /*right=*/640, /*bottom=*/480};
  AdjustWindowRectEx(&outer, style, /*menu=*/FALSE, WS_EX_LEFT);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  return {style, screenWidth / 2 - width / 2, screenHeight / 2 - height / 2, width, height};
}

}  // namespace

HWND CreateMainWindow(HINSTANCE instance) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WndProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = "Client";
  // A failed registration shows up as a failed window creation below.
  RegisterClassExA(&windowClass);

  const WindowGeometry geometry = ChooseGeometry();
  HWND hwnd = CreateWindowExA(WS_EX_LEFT, "Client", "Client", geometry.style, geometry.x, geometry.y,
                              geometry.width, geometry.height, nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) std::exit(-1);
  ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The text box sees every message first and never stops one: WM_CHAR and the IME messages
  // still reach DefWindowProcA below.
  g_editBox.OnMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CLOSE:
      // The window is not destroyed: the quit message ends the frame loop and the process.
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_ERASEBKGND:
      // Every frame covers the whole window; erasing would only flicker.
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      HandleMouseMessage(message, wParam, lParam);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
