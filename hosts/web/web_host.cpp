// The browser host: the page pushes its input into a queue here (the web_host_* exports,
// called from web_page.js between frames), and the frame loop's waits give the browser its
// turn through ASYNCIFY.
#include "hosts/web/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hosts/web/web_page.h"

namespace platform {
namespace {

class WebHost;
// The page's one host, for the exports the page calls.
WebHost* g_pageHost = nullptr;

class WebHost final : public Host {
 public:
  WebHost() {
    g_pageHost = this;
    web_page_attach();
  }
  ~WebHost() override {
    if (g_pageHost == this) g_pageHost = nullptr;
  }
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void Push(HostEvent event) { queue_.push_back(std::move(event)); }

  // The button messages carry the pointer position: a move comes first when it changed.
  void MovePointer(int32_t x, int32_t y) {
    if (pointerKnown_ && x == pointerX_ && y == pointerY_) return;
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
    HostEvent move;
    move.kind = HostEvent::Kind::MouseMove;
    move.x = x;
    move.y = y;
    Push(std::move(move));
  }

  int32_t ScreenWidth() const override { return web_page_screen_width(); }
  int32_t ScreenHeight() const override { return web_page_screen_height(); }

  void ShowWindow(const char* title, const RECT& client, bool) override {
    web_page_show_window(title != nullptr ? title : "", std::max<int32_t>(1, client.right - client.left),
                         std::max<int32_t>(1, client.bottom - client.top));
    ApplyTextRect();
  }

  void PollEvents(std::vector<HostEvent>& out) override {
    for (HostEvent& event : queue_) out.push_back(std::move(event));
    queue_.clear();
  }

  void WaitEvents(std::vector<HostEvent>& out) override {
    while (queue_.empty()) web_page_wait_input();
    PollEvents(out);
  }

  // Milliseconds of the browser's clock since the epoch, wrapping at 2^32 like the platform's
  // count since boot: a large, steadily rising number, never one that starts near zero.
  uint32_t TickCount() override {
    return static_cast<uint32_t>(static_cast<uint64_t>(std::floor(web_page_now())) & 0xFFFFFFFFu);
  }

  // The frame loop's pause: the browser draws and delivers input meanwhile. Input already
  // waiting is taken at once, so a burst of it costs no frames of delay; otherwise the loop
  // runs at the display's rate, and not at all while the page is hidden.
  void Sleep(uint32_t milliseconds) override {
    if (!queue_.empty()) return;
    const double until = web_page_now() + milliseconds;
    do {
      web_page_wait_frame();
    } while (queue_.empty() && web_page_now() < until);
  }

  void Present(const ImageView& image) override {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || image.pitchPixels < image.width) return;
    const size_t width = static_cast<size_t>(image.width);
    const size_t count = width * static_cast<size_t>(image.height);
    const bool resized = image.width != width_ || image.height != height_;
    if (resized) {
      shown_.assign(count, 0);
      rgba_.assign(count, 0);
      width_ = image.width;
      height_ = image.height;
    }
    // Most frames of a still world are the last one again: they are not handed to the page.
    bool changed = resized;
    for (int32_t y = 0; y < image.height && !changed; ++y) {
      const uint32_t* row = image.pixels + static_cast<size_t>(y) * static_cast<size_t>(image.pitchPixels);
      changed = std::memcmp(row, shown_.data() + static_cast<size_t>(y) * width, width * 4) != 0;
    }
    if (!changed) return;
    // The surfaces hold blue in the low byte; the canvas takes red first and wants it opaque.
    uint32_t* kept = shown_.data();
    uint32_t* out = rgba_.data();
    for (int32_t y = 0; y < image.height; ++y) {
      const uint32_t* row = image.pixels + static_cast<size_t>(y) * static_cast<size_t>(image.pitchPixels);
      std::memcpy(kept + static_cast<size_t>(y) * width, row, width * 4);
      for (size_t x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        *out++ = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
      }
    }
    web_page_present(reinterpret_cast<const uint8_t*>(rgba_.data()), width_, height_);
  }

  void MessageBox(const std::string& caption, const std::string& text) override {
    // Also in the console, where a page nobody looks at still leaves a trace.
    std::fprintf(stderr, "messagebox \"%s\" \"%s\"\n", caption.c_str(), text.c_str());
    web_page_message_box(caption.c_str(), text.c_str());
  }

  // A page cannot take the display without the user's gesture: full screen is refused.
  bool SetDisplayMode(int32_t, int32_t, int32_t) override { return false; }

  std::string ImeName() const override {
    char name[64] = {};
    web_page_ime_name(name, sizeof name);
    return name;
  }

  void SetTextInputRect(const RECT& rect) override {
    textRect_ = rect;
    ApplyTextRect();
  }

 private:
  void ApplyTextRect() { web_page_set_text_rect(textRect_.left, textRect_.top, textRect_.right, textRect_.bottom); }

  std::vector<HostEvent> queue_;
  std::vector<uint32_t> shown_;  // the last picture handed to the page, as presented
  std::vector<uint32_t> rgba_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  // The client's text line (drawn from (120, 460), 16 pixels high), where the input method's
  // candidate window belongs.
  RECT textRect_{120, 460, 640, 476};
  bool pointerKnown_ = false;
  int32_t pointerX_ = 0;
  int32_t pointerY_ = 0;
};

HostEvent Make(HostEvent::Kind kind) {
  HostEvent event;
  event.kind = kind;
  return event;
}

void Deliver(HostEvent event) {
  if (g_pageHost != nullptr) g_pageHost->Push(std::move(event));
}

}  // namespace

std::unique_ptr<Host> CreateWebHost() { return std::make_unique<WebHost>(); }

void ReportWebExit(int exitCode) { web_page_ended(exitCode); }

}  // namespace platform

// The page's input, in the host's terms (web_page.js decides which is which).
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_host_key(int32_t down, uint32_t vk, uint32_t typed) {
  using Kind = platform::HostEvent::Kind;
  platform::HostEvent event = platform::Make(down != 0 ? Kind::KeyDown : Kind::KeyUp);
  event.vk = vk;
  event.typed = down != 0 ? typed : 0;
  platform::Deliver(std::move(event));
}

EMSCRIPTEN_KEEPALIVE void web_host_char(uint32_t codePoint) {
  platform::HostEvent event = platform::Make(platform::HostEvent::Kind::Char);
  event.typed = codePoint;
  platform::Deliver(std::move(event));
}

// kind: 0 move, 1 left button down, 2 left button up; x, y in picture pixels.
EMSCRIPTEN_KEEPALIVE void web_host_pointer(int32_t kind, int32_t x, int32_t y) {
  using Kind = platform::HostEvent::Kind;
  if (platform::g_pageHost == nullptr) return;
  platform::g_pageHost->MovePointer(x, y);
  if (kind == 1) platform::Deliver(platform::Make(Kind::ButtonDown));
  if (kind == 2) platform::Deliver(platform::Make(Kind::ButtonUp));
}

// kind: 0 composition in progress, 1 committed text, 2 the input method changed.
EMSCRIPTEN_KEEPALIVE void web_host_text(int32_t kind, const char* utf8) {
  using Kind = platform::HostEvent::Kind;
  const Kind kinds[] = {Kind::ImeComposition, Kind::ImeResult, Kind::InputLangChange};
  if (kind < 0 || kind > 2) return;
  platform::HostEvent event = platform::Make(kinds[kind]);
  event.text = utf8 != nullptr ? utf8 : "";
  platform::Deliver(std::move(event));
}

// kind: 0 the page is closing, 1 the page lost the focus.
EMSCRIPTEN_KEEPALIVE void web_host_signal(int32_t kind) {
  using Kind = platform::HostEvent::Kind;
  if (kind == 0) platform::Deliver(platform::Make(Kind::Close));
  if (kind == 1) platform::Deliver(platform::Make(Kind::FocusLost));
}

}  // extern "C"
