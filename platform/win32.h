// Our stand-in for the small part of the Win32 user, GDI and IMM interfaces that
// the client calls. Names, values and behaviour follow what the client relies on;
// everything is implemented in platform/ on top of one Host (SDL2 or memory).
#pragma once

#include <cstdint>

// Integer widths follow the design; pointers and handles are native.
using BYTE = uint8_t;
using WORD = uint16_t;
using SHORT = int16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR
using ATOM = uint16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HANDLE = void*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Calling conventions: the system's own on 32-bit Windows, nothing on the 64-bit systems we
// run on. Spelled out so that the core declares its callbacks as the real headers want.
#define WINAPI
#define CALLBACK

// Opaque handles: each points at a platform object the core never looks into.
struct PlatformWindow;
struct PlatformDc;
struct PlatformInputContext;
struct PlatformGdiObject;
struct PlatformModule;
using HWND = PlatformWindow*;
using HDC = PlatformDc*;
using HIMC = PlatformInputContext*;
using HGDIOBJ = PlatformGdiObject*;
using HBRUSH = PlatformGdiObject*;
using HCURSOR = PlatformGdiObject*;
using HICON = PlatformGdiObject*;
using HMENU = PlatformGdiObject*;
using HINSTANCE = PlatformModule*;
using HKL = uintptr_t;  // keyboard layout: low word language id, high word device id

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  // Platform-private: the character a key-down typed (0 for none), for TranslateMessage.
  DWORD lPrivate;
};

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSEXA {
  UINT cbSize;  // sizeof(WNDCLASSEXA); RegisterClassExA refuses any other value
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_INPUTLANGCHANGE = 0x0051;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_IME_CHAR = 0x0286;

// Virtual keys.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
// Letters and digits use their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).

// Mouse message wParam: the left button is down.
constexpr WPARAM MK_LBUTTON = 0x0001;

// Packing and unpacking of two 16-bit fields (mouse positions: x low, y high; both unsigned).
constexpr WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Window class and window styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_EX_LEFT = 0x00000000u;
constexpr int SW_SHOW = 5;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// PeekMessageA.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Stock objects and cursors.
constexpr int BLACK_BRUSH = 4;
#define IDC_ARROW (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32512)))

// MessageBoxA.
constexpr UINT MB_OK = 0x00000000;
constexpr int IDOK = 1;

// GDI background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// IMM.
constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD GCS_RESULTSTR = 0x0800;
constexpr UINT IME_ESC_IME_NAME = 0x1006;

// Window class, window and messages.
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL ShowWindow(HWND hwnd, int cmdShow);
int GetSystemMetrics(int index);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HGDIOBJ GetStockObject(int object);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Returns 0 for WM_QUIT, -1 on error, otherwise non-zero. Blocks while the queue is empty.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// High bit set (negative result) while the key is down, as of the key messages already taken.
SHORT GetKeyState(int virtKey);
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
int MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type);
// The window's outer rectangle in screen coordinates, frame and caption included.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// The client area, the part inside the frame that the window draws and whose coordinates its
// mouse messages carry: (0, 0, width, height).
BOOL GetClientRect(HWND hwnd, RECT* rect);
// A point in the window's client coordinates to screen coordinates.
BOOL ClientToScreen(HWND hwnd, POINT* point);
// Grows *rect, a client area, to the outer rectangle of a window of this style: by the
// caption and border the host's frame has for WS_CAPTION, by nothing for a bare WS_POPUP.
// Menu bars and extended styles add nothing here (no window of this subset has them).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL OffsetRect(RECT* rect, int dx, int dy);
int lstrlenA(LPCSTR s);
UINT GetACP();
// Whether `byte` starts a double-byte character in the code page (932, 936, 949, 950; never in
// a single-byte one such as 1252).
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte);

// GDI text on a surface's device context.
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);

// Keyboard layout and IMM32.
HKL GetKeyboardLayout(DWORD threadId);
BOOL ImmIsIME(HKL layout);
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
LRESULT ImmEscapeA(HKL layout, HIMC context, UINT escape, LPVOID data);
// Copies up to bufferBytes bytes of the requested string (ANSI code page, no terminator) and
// returns the bytes copied; with bufferBytes 0 returns the size needed. Negative on error.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD bufferBytes);

// Process entry point of the client, called by each host's main.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow);
