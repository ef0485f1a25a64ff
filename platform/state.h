// Platform-private state shared by the stand-in's translation units. Nothing outside platform/
// includes this header but the stand-in's own unit tests, which look into it.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/win32.h"

namespace platform {
class Surface;
}

// The input context of a window: the strings the input method last handed over, in the ANSI
// code page. Written when the WM_IME_COMPOSITION that carries them is taken from the queue.
struct PlatformInputContext {
  HWND window = nullptr;
  std::string result;
  std::string composition;
};

// How far the frame reaches in from each side of a window's outer rectangle.
struct FrameInsets {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct PlatformWindow {
  std::string className;
  std::string title;
  DWORD exStyle = 0;
  DWORD style = 0;
  RECT rect{};         // outer rectangle, screen coordinates, frame included
  FrameInsets frame;   // fixed when the window is created, from its style and the host's frame
  WNDPROC wndProc = nullptr;
  PlatformInputContext inputContext;
};

// A device context drawing into one surface; lives from GetDC to ReleaseDC.
struct PlatformDc {
  platform::Surface* surface = nullptr;
  int bkMode = OPAQUE;
  COLORREF textColor = 0;  // black, as a fresh context starts
};

struct PlatformGdiObject {
  int kind;
};

namespace platform {

struct QueuedMessage {
  MSG msg{};
  // For WM_IME_COMPOSITION: the string (ANSI code page) that goes into the window's input
  // context when the message is taken, as result (GCS_RESULTSTR) or composition.
  std::string imeText;
  bool setsInputContext = false;
};

struct WindowClass {
  std::string name;
  WNDCLASSEXA wc{};
  ATOM atom = 0;
};

struct DisplayModeSize {
  int32_t width;
  int32_t height;
};

struct PlatformState {
  std::vector<WindowClass> classes;
  ATOM nextAtom = 0xC000;
  std::vector<std::unique_ptr<PlatformWindow>> windows;
  HWND inputWindow = nullptr;  // the window host input goes to: the last one shown (or created)

  std::deque<QueuedMessage> queue;
  // Messages that TranslateMessage and DefWindowProcA generate go ahead of waiting host input
  // (the real platform hands out posted messages before input); this many at the front are such.
  size_t generatedAhead = 0;

  std::array<bool, 256> keyDown{};
  int32_t pointerX = 0;
  int32_t pointerY = 0;
  bool buttonDown = false;

  // The input method named by the last WM_INPUTLANGCHANGE; unset until one arrives, when the
  // host's own answer counts.
  std::optional<std::string> imeName;
  std::optional<DisplayModeSize> displayMode;
};

PlatformState& State();

// The window a handle names, or null for a handle that is not one of ours.
PlatformWindow* FindWindow(HWND hwnd);

// The frame a window of this style gets from the current host: none without WS_CAPTION.
FrameInsets FrameFor(DWORD style);

// The window's client area in screen coordinates: what it draws and the host shows. Empty (not
// inverted) when the frame leaves no room.
RECT ClientAreaOnScreen(const PlatformWindow& window);

// The active input method's name (UTF-8), empty when none.
std::string ActiveImeName();

uint32_t AnsiCodePage();
// True when `byte` starts a double-byte character in code page `codePage`.
bool IsLeadByte(uint32_t codePage, uint8_t byte);

// Removes every message and resets the queue bookkeeping (part of ResetPlatform).
void ClearQueue();

}  // namespace platform
