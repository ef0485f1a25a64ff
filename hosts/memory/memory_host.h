// The host that keeps everything in memory: a virtual clock moved only by Sleep, scripted
// input keyed by frame, the presented images, recorded message boxes and fault injection.
// Tests and client-replay run the real WinMain on it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

class MemoryHost : public Host {
 public:
  struct Options {
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    uint32_t startTick = 1000000;
    uint32_t sleepMs = 1;      // how far Sleep(1) moves the clock
    std::string imeName;       // the active input method at start, empty for none
    WindowFrame frame;         // the frame of a captioned window; none by default
  };

  struct DisplayMode {
    int32_t width;
    int32_t height;
    int32_t bpp;
  };

  struct ShownWindow {
    std::string title;
    RECT client;  // screen coordinates
    bool popup;
  };

  explicit MemoryHost(Options options);
  MemoryHost() : MemoryHost(Options{}) {}

  // Frames are counted by PollEvents: its n-th call begins frame n (the first frame is 1).
  // Events queued for frame n are delivered by that call, before the frame takes its message.
  void QueueEvent(int32_t frame, HostEvent event);
  int32_t Frame() const { return frame_; }

  // Hooks for the replay tool and the tests; each may be empty.
  std::function<void(int32_t frame)> onFrameStart;                     // in PollEvents, before delivery
  std::function<void(int32_t frame, const ImageView& image)> onPresent; // after each Present
  std::function<void(int32_t frame)> onSleep;                          // the frame's Sleep, after the clock moved

  // The last presented image (empty before the first Present), tightly packed.
  const std::vector<uint32_t>& LastImage() const;
  int32_t LastImageWidth() const { return lastWidth_; }
  int32_t LastImageHeight() const { return lastHeight_; }
  int32_t PresentCount() const { return presentCount_; }

  const std::vector<std::pair<std::string, std::string>>& MessageBoxes() const { return messageBoxes_; }
  const std::vector<ShownWindow>& ShownWindows() const { return shownWindows_; }
  std::optional<DisplayMode> CurrentDisplayMode() const { return displayMode_; }
  // Modes SetDisplayMode accepts: 640x480, 800x600, 1024x768 and the screen size, all 32-bit.
  std::vector<DisplayMode> SupportedModes() const;

  // Makes the nth call (counted from 1; 0 = every call) of the checked platform call `call`
  // (for example "CreateSurface", "Lock", "SetHWnd") fail with `result`.
  void FailCall(const std::string& call, int32_t nth, HRESULT result);
  int32_t CallCount(const std::string& call) const;

  void SetImeName(const std::string& name) { imeName_ = name; }

  // Host
  int32_t ScreenWidth() const override;
  int32_t ScreenHeight() const override;
  void ShowWindow(const char* title, const RECT& client, bool popup) override;
  WindowFrame WindowFrameMetrics() const override { return options_.frame; }
  void PollEvents(std::vector<HostEvent>& out) override;
  void WaitEvents(std::vector<HostEvent>& out) override;
  uint32_t TickCount() override { return tick_; }
  void Sleep(uint32_t milliseconds) override;
  void Present(const ImageView& image) override;
  void ReturnImage(const void* lender) override;
  void MessageBox(const std::string& caption, const std::string& text) override;
  bool SetDisplayMode(int32_t width, int32_t height, int32_t bpp) override;
  std::string ImeName() const override { return imeName_; }
  void SetTextInputRect(const RECT& rect) override { textInputRect_ = rect; }
  HRESULT FaultFor(const char* call) override;

  RECT TextInputRect() const { return textInputRect_; }

 private:
  struct Fault {
    int32_t nth;
    HRESULT result;
  };
  Options options_;
  uint32_t tick_;
  int32_t frame_ = 0;
  std::multimap<int32_t, HostEvent> script_;
  // Copies a lent image into lastImage_, which it stands for until then.
  void TakeLentImage() const;

  // A presented image the host was lent is only copied when it is asked for or about to
  // change: most frames are presented and never looked at.
  mutable std::vector<uint32_t> lastImage_;
  mutable std::optional<ImageView> lent_;
  int32_t lastWidth_ = 0;
  int32_t lastHeight_ = 0;
  int32_t presentCount_ = 0;
  std::vector<std::pair<std::string, std::string>> messageBoxes_;
  std::vector<ShownWindow> shownWindows_;
  std::optional<DisplayMode> displayMode_;
  std::string imeName_;
  RECT textInputRect_{};
  std::map<std::string, std::vector<Fault>> faults_;
  std::map<std::string, int32_t> callCounts_;
};

}  // namespace platform
