// A memory host installed as the current host, a clean platform, and one registered window whose
// procedure records every message and passes it on to DefWindowProcA.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "hosts/memory/memory_host.h"
#include "platform/host.h"
#include "platform/platform.h"

struct SeenMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const SeenMessage&) const = default;
};

inline std::vector<SeenMessage>& SeenMessages() {
  static std::vector<SeenMessage> seen;
  return seen;
}

inline LRESULT RecordingWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SeenMessages().push_back({message, wParam, lParam});
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline platform::HostEvent Key(platform::HostEvent::Kind kind, uint32_t vk, uint32_t typed = 0) {
  platform::HostEvent e;
  e.kind = kind;
  e.vk = vk;
  e.typed = typed;
  return e;
}

inline platform::HostEvent Event(platform::HostEvent::Kind kind, int32_t x = 0, int32_t y = 0) {
  platform::HostEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

inline platform::HostEvent TextEvent(platform::HostEvent::Kind kind, std::string text) {
  platform::HostEvent e;
  e.kind = kind;
  e.text = std::move(text);
  return e;
}

class PlatformTest : public ::testing::Test {
 protected:
  explicit PlatformTest(platform::MemoryHost::Options options = {}) : host_(options) {}

  void SetUp() override {
    platform::ResetPlatform();
    platform::SetHost(&host_);
    platform::SetAnsiCodePage(1252);
    SeenMessages().clear();
  }
  void TearDown() override {
    platform::ResetPlatform();
    platform::SetHost(nullptr);
  }

  // A captioned window at (192, 144), 640 x 480, like the client's windowed one.
  HWND MakeWindow(DWORD style = WS_POPUP | WS_CAPTION, RECT at = {192, 144, 832, 624}) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingWndProc;
    wc.lpszClassName = "Test";
    RegisterClassExA(&wc);  // a second registration is refused; the class is there either way
    HWND hwnd = CreateWindowExA(0, "Test", "Test", style, at.left, at.top, at.right - at.left,
                                at.bottom - at.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    SeenMessages().clear();
    return hwnd;
  }

  // Takes one message the way the client's frame does: look, then take.
  bool TakeOne(MSG* msg) {
    if (!PeekMessageA(msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    GetMessageA(msg, nullptr, 0, 0);
    return true;
  }

  platform::MemoryHost host_;
};
