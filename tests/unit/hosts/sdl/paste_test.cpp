// A paste's events through the platform into the real text box on the memory host, pumped a
// message a frame as the client does: the code page's bytes, '?' for what it lacks, and a
// long paste filling the box up to its limit with whole double-byte characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <utility>

#include "hosts/memory/memory_host.h"
#include "hosts/sdl/sdl_events.h"
#include "platform/platform.h"
#include "ui/ime_edit_box.h"

namespace platform::sdl {
namespace {

ImeEditBox* g_box = nullptr;

LRESULT BoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_box->OnMessage(hwnd, message, wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// What the box holds after `utf8` is pasted into it in code page `codePage`.
std::string Pasted(uint32_t codePage, const std::string& utf8) {
  MemoryHost host(MemoryHost::Options{});
  ResetPlatform();
  SetHost(&host);
  SetAnsiCodePage(codePage);
  ImeEditBox box;
  g_box = &box;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &BoxWindowProc;
  windowClass.lpszClassName = "PasteTest";
  RegisterClassExA(&windowClass);
  CreateWindowExA(0, "PasteTest", "PasteTest", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  for (HostEvent& event : PasteEvents(utf8)) host.QueueEvent(1, std::move(event));
  MSG msg = {};
  for (;;) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  const std::string text(box.text, static_cast<size_t>(box.length));
  g_box = nullptr;
  SetHost(nullptr);
  ResetPlatform();
  return text;
}

TEST(Paste, TypesTheCodePagesBytesUpToTheBoxsLimit) {
  struct Case {
    const char* name;
    uint32_t codePage;
    std::string utf8;
    std::string expected;
  };
  const std::string ga949 = "\xB0\xA1";  // 가
  const std::vector<Case> cases{
      {"Russian in 1251", 1251, "Привет, мир", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
      {"what 1251 lacks", 1251, "Ж한é\n!", "\xC6?? !"},
      {"Vietnamese in 1258, decomposed", 1258, "Việt", "Vi\xEA\xF2t"},
      {"Korean in 949", 949, "가a가", ga949 + "a" + ga949},
      {"600 syllables: 511 whole ones", 949, Repeat("가", 600), Repeat(ga949, 511)},
      {"a letter, then 511 syllables fill all 1023 bytes", 949, "a" + Repeat("가", 600), "a" + Repeat(ga949, 511)},
      {"2000 letters: 1023", 1252, std::string(2000, 'x'), std::string(1023, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(Pasted(c.codePage, c.utf8), c.expected) << c.name;
}

}  // namespace
}  // namespace platform::sdl
