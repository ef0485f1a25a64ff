// The SDL2 host: one real window, software frames uploaded to a streaming texture, and the
// keyboard, mouse and input-method events of that window.
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <locale.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/linux_ime/ime_probe.h"
#include "hosts/linux_ime/ime_session.h"
#include "hosts/sdl/compose_table.h"
#include "hosts/sdl/composition_overlay.h"
#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_handles.h"
#include "hosts/sdl/sdl_layout.h"
#include "hosts/sdl/sdl_pacing.h"
#include "hosts/sdl/sdl_shown_image.h"
#include "hosts/sdl/sdl_x_key.h"
#include "hosts/sdl/present_log.h"

namespace platform {

namespace {

using sdl::ReadXKey;
using sdl::RendererPtr;
using sdl::TexturePtr;
using sdl::ViewLayout;
using sdl::WindowPtr;

// Set by SIGTERM: the host then reports the close button, so the client ends the way a user
// ends it (and writes what it writes on the way out).
volatile std::sig_atomic_t g_terminateRequested = 0;

void OnTerminate(int) { g_terminateRequested = 1; }

// Environment variables set for a while (SDL reads some only while it starts), then put back
// as they were, so that processes started later see the user's own.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value, 1);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Without a framework, Xlib's own input method composes (dead keys, Compose): SDL opens it
// in the locale the environment names, and Xlib reads that locale's Compose table. A locale
// that is not installed would leave the C library at "C", whose table is Latin-1's, and the
// client's text holds characters of the locale's code page that Latin-1 lacks (œ, €, —):
// then the input method is opened in C.UTF-8 (always there) and told the user's locale's own
// table, unless the user names one (XCOMPOSEFILE, ~/.XCompose). Only while SDL starts: the
// client keeps the "C" locale, and processes it starts see the user's environment.
void UseTheLocalesComposeTable(ScopedEnvironment& environment) {
  if (locale_t installed = newlocale(LC_ALL_MASK, "", nullptr)) {
    freelocale(installed);
    return;
  }
  locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
  if (utf8 == nullptr) return;
  freelocale(utf8);
  std::string userLocale;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      userLocale = value;
      break;
    }
  }
  environment.Set("LC_ALL", "C.UTF-8");
  const char* ownFile = std::getenv("XCOMPOSEFILE");
  const char* home = std::getenv("HOME");
  const bool ownTable = (ownFile != nullptr && *ownFile != '\0') ||
                        (home != nullptr && *home != '\0' && access((std::string(home) + "/.XCompose").c_str(), R_OK) == 0);
  if (ownTable) return;
  const char* localeDir = std::getenv("XLOCALEDIR");
  const std::string root = localeDir != nullptr && *localeDir != '\0' ? localeDir : "/usr/share/X11/locale";
  std::ifstream list(root + "/compose.dir");
  const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  if (const std::optional<std::string> file = sdl::ComposeFileFor(userLocale, text, root))
    environment.Set("XCOMPOSEFILE", file->c_str());
}

// The bridge reads raw X keys; on another video driver SDL's own clients stay in charge.
bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

// Milliseconds the system had been running when the host started; the tick count continues
// from there the way the platform's own counter does.
uint64_t MillisecondsSinceBoot() {
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint64_t SteadyNanoseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

class SdlHost final : public Host {
 public:
  SdlHost(int32_t screenWidth, int32_t screenHeight, SdlHostOptions options)
      : options_(std::move(options)),
        screenWidth_(screenWidth),
        screenHeight_(screenHeight),
        tickBase_(MillisecondsSinceBoot() - SDL_GetTicks64()),
        ime_(ime::SystemImeSystem(), OnX11(), [] { return SDL_GetTicks64(); }),
        translator_([this](int32_t x, int32_t y) { return sdl::WindowToImage(layout_, x, y); },
                    [this] { return ime_.RefreshEngineName(); }),
        presentLog_(options_.presentLogPath.empty() ? nullptr : sdl::PresentLog::Open(options_.presentLogPath)) {
    translator_.UseClipboard([](bool primary) {
      // SDL hands over a copy that is ours to free (an empty string when there is no text).
      char* text = primary ? SDL_GetPrimarySelectionText() : SDL_GetClipboardText();
      std::string copy = text != nullptr ? text : "";
      SDL_free(text);
      return copy;
    });
    if (ime_.FollowsFramework()) {
      // Keys reach the input method through our own connection, as raw X keys; SDL's own
      // input-method client (which runs only while SDL's text input is on) stays out.
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
      translator_.UseImeBridge(ime_.Input(), ReadXKey);
    }
  }

  ~SdlHost() override {
    // The SDL objects go before SDL itself.
    texture_.reset();
    renderer_.reset();
    window_.reset();
    SDL_Quit();
  }

  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  int32_t ScreenWidth() const override { return screenWidth_; }
  int32_t ScreenHeight() const override { return screenHeight_; }

  void ShowWindow(const char* title, const RECT& client, bool popup) override {
    stale_ = true;
    const int32_t width = std::max<int32_t>(1, client.right - client.left);
    const int32_t height = std::max<int32_t>(1, client.bottom - client.top);
    windowWidth_ = width;
    windowHeight_ = height;
    if (!window_) {
      // Hidden until it has its scaled size, so it never shows at the wrong one.
      Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
      flags |= popup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
      // The rectangle is the client area, and the window manager puts its caption outside
      // it: this host models no frame (Host::WindowFrameMetrics), so the pointer, the
      // program's window rectangle and the presented image share one origin.
      window_.reset(SDL_CreateWindow(title != nullptr ? title : "", client.left, client.top, width, height, flags));
      if (!window_) {
        Fail("SDL_CreateWindow failed");
        return;
      }
      CreateRenderer();
      if (!renderer_) return;
    } else {
      SDL_SetWindowTitle(window_.get(), title != nullptr ? title : "");
      SDL_SetWindowBordered(window_.get(), popup ? SDL_FALSE : SDL_TRUE);
      SDL_SetWindowResizable(window_.get(), popup ? SDL_FALSE : SDL_TRUE);
      SDL_SetWindowSize(window_.get(), width, height);
      SDL_SetWindowPosition(window_.get(), client.left, client.top);
    }
    if (!popup) SizeForScale(client);
    SDL_ShowWindow(window_.get());
    if (fullScreen_) EnterFullScreen();
    UpdateRefreshRate();
    UpdateLayout(fullScreen_ ? modeWidth_ : width, fullScreen_ ? modeHeight_ : height);
    ApplyTextInputMode();
    ApplyTextInputRect();
  }

  void PollEvents(std::vector<HostEvent>& out) override {
    DeliverPendingQuit(out);
    FollowImeFramework(out);
    std::vector<SDL_Event> events;
    SDL_Event event;
    // A termination request counts after the input that was there when it came, including
    // input still waiting behind a slow input method.
    const bool terminating = g_terminateRequested != 0;
    wmMessages_.clear();
    while (SDL_PollEvent(&event) == 1) Keep(event, events);
    Translate(events, out);
    if (terminating) DeliverTermination(out);
  }

  void WaitEvents(std::vector<HostEvent>& out) override {
    const size_t before = out.size();
    DeliverPendingQuit(out);
    while (out.size() == before) {
      std::vector<SDL_Event> events;
      SDL_Event event;
      // Waits in short steps: a termination request sets only a flag.
      FollowImeFramework(out);
      if (SDL_WaitEventTimeout(&event, 100) != 1) {
        DeliverTermination(out);
        continue;
      }
      wmMessages_.clear();
      Keep(event, events);
      while (SDL_PollEvent(&event) == 1) Keep(event, events);
      Translate(events, out);
    }
  }

  uint32_t TickCount() override { return static_cast<uint32_t>(tickBase_ + SDL_GetTicks64()); }

  void Sleep(uint32_t milliseconds) override {
    if (options_.betweenFrames) options_.betweenFrames();
    if (options_.unpaced) {
      SDL_Delay(milliseconds);
      return;
    }
    // The program draws only pictures that differ from the one shown: whatever else the window
    // needs (shown again, a new composition box, a screenshot) comes from the kept picture.
    ShowKeptPicture();
    // A burst of messages (fast typing, a long input-method result) drains a message a frame:
    // no rest until it has.
    if (MessagesWaiting()) return;
    const uint64_t until = pacer_.RestUntil(SteadyNanoseconds(), milliseconds);
    for (;;) {
      const uint64_t now = SteadyNanoseconds();
      if (now >= until) return;
      // Whole milliseconds, rounded up: waking before the slot would draw it twice.
      const auto wait = static_cast<int>(std::min<uint64_t>((until - now + 999'999) / 1'000'000, 1000));
      // Input that arrives ends the rest; it is left queued for the next PeekMessageA.
      if (SDL_WaitEventTimeout(nullptr, wait) == 1) return;
    }
  }

  void Present(const ImageView& image) override {
    if (!renderer_ || image.pixels == nullptr || image.width <= 0 || image.height <= 0 ||
        image.pitchPixels < image.width) {
      return;
    }
    if (!EnsureTexture(image.width, image.height)) return;
    if (screenshotPending_) {
      screenshotPending_ = false;
      if (options_.onScreenshot) options_.onScreenshot(image);
    }
    UpdateLayout(image.width, image.height);
    // A picture the window already shows is not shown again. The unpaced loop shows every
    // frame, as it always did.
    if (options_.unpaced || shown_.Replace(image) || stale_) Show(image);
    if (presentLog_) presentLog_->Record(SteadyNanoseconds() / 1000, image);
  }

  void MessageBox(const std::string& caption, const std::string& text) override {
    // Also on stderr: a box nobody can see (a headless run) should still leave a trace.
    std::fprintf(stderr, "messagebox \"%s\" \"%s\"\n", caption.c_str(), text.c_str());
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), window_.get()) != 0) {
      std::fprintf(stderr, "SDL_ShowSimpleMessageBox failed: %s\n", SDL_GetError());
    }
  }

  bool SetDisplayMode(int32_t width, int32_t height, int32_t bpp) override {
    // The view is the desktop scaled by a whole factor: a mode larger than the desktop or of
    // another depth than the surfaces' cannot be shown.
    if (bpp != 32 || width <= 0 || height <= 0 || width > screenWidth_ || height > screenHeight_) return false;
    const bool wasFullScreen = fullScreen_;
    fullScreen_ = true;
    modeWidth_ = width;
    modeHeight_ = height;
    if (window_ && !EnterFullScreen()) {
      fullScreen_ = wasFullScreen;
      return false;
    }
    stale_ = true;
    UpdateLayout(width, height);
    ApplyTextInputRect();
    return true;
  }

  std::string ImeName() const override { return ime_.EngineName(); }

  void SetTextInputRect(const RECT& rect) override {
    textInputRect_ = rect;
    ApplyTextInputRect();
  }

 private:
  // A streaming texture of the image's size; false (reported once) when none can be made.
  bool EnsureTexture(int32_t width, int32_t height) {
    if (texture_ && textureWidth_ == width && textureHeight_ == height) return true;
    // Blue in the low byte, top byte unused: the 32-bit layout of the platform's surfaces.
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height));
    if (!texture_) {
      ReportOnce("SDL_CreateTexture failed");
      return false;
    }
    textureWidth_ = width;
    textureHeight_ = height;
    stale_ = true;
    return true;
  }

  // Puts the program's `image`, with any composition box over it, in the window.
  void Show(const ImageView& image) {
    const ImageView shown = composition_.Over(image, textInputRect_);
    SDL_UpdateTexture(texture_.get(), nullptr, shown.pixels, shown.pitchPixels * 4);
    const SDL_Rect target{layout_.offsetX, layout_.offsetY, image.width * layout_.scale, image.height * layout_.scale};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    SDL_RenderPresent(renderer_.get());
    stale_ = false;
  }

  // At the end of a frame that presented nothing: the window shows the kept picture again when
  // it lost it, and a screenshot asked for is of the picture shown. The unpaced loop presents
  // every frame, so it keeps no picture and needs neither.
  void ShowKeptPicture() {
    if (options_.unpaced || !renderer_ || shown_.Empty()) return;
    const ImageView kept = shown_.View();
    if (screenshotPending_) {
      screenshotPending_ = false;
      if (options_.onScreenshot) options_.onScreenshot(kept);
    }
    if (!stale_ || !EnsureTexture(kept.width, kept.height)) return;
    UpdateLayout(kept.width, kept.height);
    Show(kept);
  }

  // A composition box that changes changes what the window shows, not the program's picture.
  void SetComposition(std::string text) {
    if (text == composition_.Text()) return;
    composition_.Set(std::move(text));
    stale_ = true;
  }

  // The program's client area is `client`; the real window shows it scaled by a whole factor, centred
  // where the program put it and kept on the usable desktop. Drawable pixels count, so on a
  // high-density display the window's size in points is smaller by the density.
  void SizeForScale(const RECT& client) {
    const int32_t width = std::max<int32_t>(1, client.right - client.left);
    const int32_t height = std::max<int32_t>(1, client.bottom - client.top);
    int pointsWidth = width;
    int pointsHeight = height;
    SDL_GetWindowSize(window_.get(), &pointsWidth, &pointsHeight);
    int pixelsWidth = pointsWidth;
    int pixelsHeight = pointsHeight;
    if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &pixelsWidth, &pixelsHeight);
    const double density = pointsWidth > 0 && pixelsWidth > 0 ? static_cast<double>(pixelsWidth) / pointsWidth : 1.0;

    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
    SDL_Rect usable{0, 0, screenWidth_, screenHeight_};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
      usable = SDL_Rect{0, 0, screenWidth_, screenHeight_};
    }
    const int32_t scale = options_.windowScale > 0
                              ? options_.windowScale
                              : sdl::StartScale(width, height, usable.w, usable.h, density);
    const auto points = [density](int32_t pixels) {
      return std::max(1, static_cast<int>(std::ceil(pixels / density)));
    };
    SDL_SetWindowMinimumSize(window_.get(), points(width), points(height));
    const int newWidth = points(width * scale);
    const int newHeight = points(height * scale);
    SDL_SetWindowSize(window_.get(), newWidth, newHeight);
    const int centreX = (client.left + client.right) / 2;
    const int centreY = (client.top + client.bottom) / 2;
    const int x = std::max(usable.x, std::min(centreX - newWidth / 2, usable.x + usable.w - newWidth));
    const int y = std::max(usable.y, std::min(centreY - newHeight / 2, usable.y + usable.h - newHeight));
    SDL_SetWindowPosition(window_.get(), x, y);
    windowWidth_ = newWidth;
    windowHeight_ = newHeight;
  }

  // The pace of Sleep follows the display the window is on.
  void UpdateRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_.get()) : 0;
    const bool known = SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0;
    pacer_.SetRefreshRate(known ? mode.refresh_rate : 0);
  }

  void CreateRenderer() {
    // No vsync: Sleep paces the loop, and a present that waited for the vertical blank as
    // well could hold a frame for a second refresh.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) Fail("SDL_CreateRenderer failed");
  }

  // A window that cannot be shown leaves nothing to see or close: the program is told to end
  // with the exit code of a failed start-up.
  void Fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    quitPending_ = true;
  }

  // SDL keeps a window-system message only until the next poll; ours live until the events
  // have been translated.
  void Keep(SDL_Event event, std::vector<SDL_Event>& events) {
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg != nullptr) {
      wmMessages_.push_back(*event.syswm.msg);
      event.syswm.msg = &wmMessages_.back();
    }
    events.push_back(event);
  }

  void DeliverTermination(std::vector<HostEvent>& out) {
    if (g_terminateRequested == 0) return;
    g_terminateRequested = 0;
    HostEvent close;
    close.kind = HostEvent::Kind::Close;
    out.push_back(std::move(close));
  }

  void DeliverPendingQuit(std::vector<HostEvent>& out) {
    if (!quitPending_) return;
    quitPending_ = false;
    HostEvent quit;
    quit.kind = HostEvent::Kind::Quit;
    quit.code = -1;
    out.push_back(std::move(quit));
  }

  bool EnterFullScreen() {
    if (SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      std::fprintf(stderr, "SDL_SetWindowFullscreen failed: %s\n", SDL_GetError());
      return false;
    }
    return true;
  }

  void UpdateLayout(int32_t imageWidth, int32_t imageHeight) {
    int outputWidth = windowWidth_;
    int outputHeight = windowHeight_;
    if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    int pointsWidth = outputWidth;
    int pointsHeight = outputHeight;
    if (window_) SDL_GetWindowSize(window_.get(), &pointsWidth, &pointsHeight);
    const ViewLayout layout =
        sdl::ComputeLayout(imageWidth, imageHeight, outputWidth, outputHeight, pointsWidth, pointsHeight);
    const bool moved = layout.scale != layout_.scale || layout.offsetX != layout_.offsetX ||
                       layout.offsetY != layout_.offsetY || layout.pixelsPerPointX != layout_.pixelsPerPointX ||
                       layout.pixelsPerPointY != layout_.pixelsPerPointY;
    layout_ = layout;
    if (moved) {
      stale_ = true;
      ApplyTextInputRect();
    }
  }

  void ApplyTextInputRect() {
    if (!window_) return;
    const RECT r = sdl::ImageToWindow(layout_, textInputRect_);
    SDL_Rect rect{r.left, r.top, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top)};
    SDL_SetTextInputRect(&rect);
    // The framework places its window in screen pixels.
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(window_.get(), &windowX, &windowY);
    ime_.SetCursorRect(windowX + rect.x, windowY + rect.y, rect.w, rect.h);
  }

  // Typed text and input-method text are wanted all the time, not only in a text field: from
  // SDL, or from our own input context, which then types every key itself.
  void ApplyTextInputMode() {
    if (ime_.Input() != nullptr) SDL_StopTextInput();
    else SDL_StartTextInput();
  }

  // The session has another input context, or none: what the old one was composing went with
  // it, and keys go to the new one (or to SDL's text input), which is still to be placed.
  void UseImeInput() {
    SetComposition({});
    translator_.UseImeBridge(ime_.Input(), ReadXKey);
    ApplyTextInputMode();
    ApplyTextInputRect();
  }

  // The framework's restarts are followed as they happen, not at the next focus change, and
  // the window hears of the input method now active.
  void FollowImeFramework(std::vector<HostEvent>& out) {
    const ime::ImeSession::Change changed = ime_.Follow();
    if (changed.input) UseImeInput();
    if (!changed.engineName) return;
    HostEvent change;
    change.kind = HostEvent::Kind::InputLangChange;
    change.text = ime_.EngineName();
    out.push_back(std::move(change));
  }

  void Translate(std::vector<SDL_Event>& events, std::vector<HostEvent>& out) {
    for (const SDL_Event& event : events) {
      // A framework started or stopped while we were away shows when the window comes back.
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (ime_.FocusChanged(true).input) UseImeInput();
        if (ime_.Input() != nullptr) ApplyTextInputRect();
      }
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) UpdateRefreshRate();
      if (event.type == SDL_DISPLAYEVENT) UpdateRefreshRate();
      // The window lost what it showed: the kept picture is shown again at the end of the frame.
      if (event.type == SDL_WINDOWEVENT &&
          (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
           event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESTORED)) {
        stale_ = true;
      }
      if (event.type == SDL_RENDER_TARGETS_RESET) stale_ = true;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ime_.FocusChanged(false);
      // The input method's window follows the text line when the window moves or changes size.
      if (event.type == SDL_WINDOWEVENT &&
          (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
           event.window.event == SDL_WINDOWEVENT_SHOWN)) {
        ApplyTextInputRect();
      }
      // A lost device takes its textures along; the next picture shown makes a new one.
      if (event.type == SDL_RENDER_DEVICE_RESET) {
        texture_.reset();
        stale_ = true;
      }
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) {
        screenshotPending_ = true;
      }
    }
    const size_t first = out.size();
    translator_.Translate(events, out);
    // A composition handed to the window is ours to show until the input method ends it.
    for (size_t i = first; i < out.size(); ++i)
      if (out[i].kind == HostEvent::Kind::ImeComposition) SetComposition(out[i].text);
    for (SDL_Event& event : events) {
      // Long compositions come in a string SDL allocated for us.
      if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
    }
  }

  void ReportOnce(const char* what) {
    if (reported_) return;
    reported_ = true;
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
  }

  const SdlHostOptions options_;
  const int32_t screenWidth_;
  const int32_t screenHeight_;
  const uint64_t tickBase_;
  ime::ImeSession ime_;
  std::deque<SDL_SysWMmsg> wmMessages_;
  ViewLayout layout_;
  sdl::EventTranslator translator_;
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  sdl::FramePacer pacer_;
  sdl::ShownImage shown_;
  sdl::CompositionOverlay composition_;
  std::unique_ptr<sdl::PresentLog> presentLog_;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
  int32_t windowWidth_ = 0;
  int32_t windowHeight_ = 0;
  bool fullScreen_ = false;
  int32_t modeWidth_ = 0;
  int32_t modeHeight_ = 0;
  // The input method's windows go to the client's text line at the bottom of the window (the
  // text is drawn from (120, 460), 16 pixels high). The core never moves that line, so no
  // platform call sets another rectangle today; SetTextInputRect is there for one that would.
  RECT textInputRect_{120, 460, 640, 476};
  bool reported_ = false;
  bool quitPending_ = false;
  bool screenshotPending_ = false;
  // The window lost the picture it showed (exposed, resized, a new view or texture) or its
  // composition box changed: the kept picture is to be shown again.
  bool stale_ = false;
};

}  // namespace

std::unique_ptr<Host> CreateSdlHost(SdlHostOptions options) {
  // Hints must be in place before SDL starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");             // Ctrl+C ends the process as usual
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");      // the close button is WM_CLOSE only
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");     // whole-factor scaling stays sharp
  // The client draws committed text only, so the input method shows the composition and its
  // candidates itself, at the text-input rectangle, as the platform's default IME window does.
  SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");      // compositions longer than 32 bytes whole
  // With IBus or Fcitx there, every raw key goes to our own input context, and SDL's own
  // input-method clients, set up in SDL_Init, are kept out of the way:
  // - SDL's local X input method would take dead keys and Compose sequences first (and hand
  //   on the composed character as a key with no symbol): opened with an empty table of
  //   sequences, it leaves every key to the framework, which composes them.
  // - SDL's IBus or Fcitx client would hold a second input context that takes the
  //   framework's focus, and with it the place of its window, from ours: given no bus to
  //   reach, SDL runs without one.
  int initialized = 0;
  {
    ScopedEnvironment environment;
    // Only on X11 (the driver SDL picks first), where our own client takes over.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    const bool x11 = SDL_getenv("DISPLAY") != nullptr && (driver == nullptr || SDL_strcasecmp(driver, "x11") == 0);
    if (x11 && !ime::DetectImeName(ime::SystemImeSystem()).empty()) {
      environment.Set("XCOMPOSEFILE", "/dev/null");
      environment.Set("SDL_IM_MODULE", "ibus");
      environment.Set("IBUS_ADDRESS_FILE", "/dev/null");
      environment.Set("IBUS_ADDRESS", "unix:path=/dev/null");
    } else if (x11) {
      UseTheLocalesComposeTable(environment);
    }
    initialized = SDL_Init(SDL_INIT_VIDEO);
  }
  if (initialized != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return nullptr;
  }
  // Without a display SDL falls back to a driver that shows nothing; a client nobody can see
  // or close would run for ever, so only take such a driver when it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      (requested == nullptr || SDL_strcasecmp(requested, driver) != 0)) {
    std::fprintf(stderr, "No display to show a window on (SDL found only its \"%s\" video driver)\n", driver);
    SDL_Quit();
    return nullptr;
  }
  std::signal(SIGTERM, OnTerminate);
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
    std::fprintf(stderr, "No usable display: %s\n", SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlHost>(desktop.w, desktop.h, std::move(options));
}

}  // namespace platform
