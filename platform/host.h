// The narrow interface between the platform stand-in and whatever shows the window and
// delivers input: the SDL2 host (a real window) or the memory host (tests and replay).
// The core never sees this header; only platform/ and the host mains include it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

struct HostEvent {
  enum class Kind {
    KeyDown,         // vk; typed: the character the key typed (0 when none), for TranslateMessage
    KeyUp,           // vk
    Char,            // typed: a character typed without a key event of its own
    MouseMove,       // x, y in client-area pixels (the window's own coordinates)
    ButtonDown,      // left button, at the last pointer position
    ButtonUp,
    ImeResult,       // text: UTF-8 string the input method committed
    ImeComposition,  // text: UTF-8 composition still in progress
    InputLangChange, // text: the input method now active, empty for none
    Close,           // the window's close button
    Quit,            // code: a WM_QUIT with this wParam
    FocusLost,       // every key counts as released
    SurfacesLost,    // the display was taken away (the user switched to another program, or
                     // the display mode changed): every DirectDraw surface is lost
    Exposed,         // the window's picture was damaged (uncovered, restored): WM_PAINT
  };
  Kind kind = Kind::KeyDown;
  uint32_t vk = 0;
  uint32_t typed = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t code = 0;
  std::string text;
};

// The frame the host's window manager puts around a captioned window (WS_CAPTION): a border
// of `borderWidth` pixels on every side and, below the top border, a caption bar of
// `captionHeight` pixels. A bare popup has none.
struct WindowFrame {
  int32_t captionHeight = 0;
  int32_t borderWidth = 0;
};

// A view of a 32-bit image (blue in the low byte); valid only during the call it is passed to,
// unless `lender` is set: then the pixels stay as they are, and in place, until the lender
// calls Host::ReturnImage with it, so a host may keep the view instead of a copy.
struct ImageView {
  const uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitchPixels = 0;
  const void* lender = nullptr;
};

class Host {
 public:
  // A host that goes away while it is the current one stops being it, so that anything the
  // platform does later (objects released at exit) finds no host rather than a dead one.
  virtual ~Host();

  // Desktop size in pixels (before any display mode change).
  virtual int32_t ScreenWidth() const = 0;
  virtual int32_t ScreenHeight() const = 0;

  // The window becomes visible with this client area (screen coordinates), the part inside
  // the frame; popup means no caption (the full-screen window).
  virtual void ShowWindow(const char* title, const RECT& client, bool popup) = 0;

  // The frame of a captioned window. None by default: the window's outer rectangle is then its
  // client area, as on a host whose window manager draws the caption outside the area it gets.
  virtual WindowFrame WindowFrameMetrics() const { return {}; }

  // Appends the input that arrived since the last call; never blocks. Called once by every
  // PeekMessageA, so the memory host counts frames by it.
  virtual void PollEvents(std::vector<HostEvent>& out) = 0;
  // Like PollEvents, but waits until at least one event is there (GetMessageA on an empty queue).
  virtual void WaitEvents(std::vector<HostEvent>& out) = 0;

  // Milliseconds since the system started; wraps at 2^32.
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;

  // The image the window shows now: the client area after a windowed present, the whole
  // display mode after a flip.
  virtual void Present(const ImageView& image) = 0;
  // The pixels `lender` lent with a Present are about to change or go away: a host that kept
  // the view instead of a copy takes its copy now.
  virtual void ReturnImage(const void* lender) { (void)lender; }

  // Modal message box; caption and text in UTF-8.
  virtual void MessageBox(const std::string& caption, const std::string& text) = 0;

  // Exclusive full-screen view of width x height; false when the mode cannot be shown.
  virtual bool SetDisplayMode(int32_t width, int32_t height, int32_t bpp) = 0;

  // Name of the active input-method framework (for example "IBus"), empty when none is active.
  virtual std::string ImeName() const = 0;

  // Where the input method should place its candidate window (window pixels). No platform
  // call moves it today: each host starts at the client's text line.
  virtual void SetTextInputRect(const RECT& rect) = 0;

  // Fault injection: a non-zero result makes the checked platform call `call` fail with that
  // HRESULT. Called once per checked call, so a host can count calls.
  virtual HRESULT FaultFor(const char* call) { (void)call; return 0; }
};

// The host the platform calls; set once by the host's main before WinMain runs. Not owned.
void SetHost(Host* host);
Host& CurrentHost();
// The host set now, or null.
Host* HostOrNull();

// Whether the thread's message queue holds messages the program has not taken yet, so that a
// host whose Sleep rests until input comes can return at once while a burst is draining.
bool MessagesWaiting();

// The process's ANSI code page (1252, 932, 936, 949, 950 ...). Default: picked from the locale.
void SetAnsiCodePage(uint32_t codePage);
uint32_t CodePageFromLocale(const char* locale);

// Conversions between UTF-8 and the ANSI code page; characters the code page cannot hold
// become '?'.
std::string Utf8ToAnsi(const std::string& utf8);
std::string AnsiToUtf8(const std::string& ansi);

// Clears every piece of platform state (windows, queue, key state, IME context, display mode)
// so that tests can run WinMain several times in one process.
void ResetPlatform();

}  // namespace platform
