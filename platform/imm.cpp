// Keyboard layout and the IMM32 input context, as the text box uses them.
#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/state.h"

namespace {

constexpr WORD kImeDevice = 0xE001;  // the high word of a layout handled by an input method
constexpr LONG kImmErrorGeneral = -2;

WORD LanguageOfCodePage(uint32_t codePage) {
  switch (codePage) {
    case 949: return 0x0412;
    case 936: return 0x0804;
    case 950: return 0x0404;
    case 932: return 0x0411;
    // The single-byte code pages of several languages name the most spoken one.
    case 1250: return 0x0415;  // Polish
    case 1251: return 0x0419;  // Russian
    case 1253: return 0x0408;  // Greek
    case 1254: return 0x041F;  // Turkish
    case 1257: return 0x0427;  // Lithuanian
    case 1258: return 0x042A;  // Vietnamese
    case 874: return 0x041E;   // Thai
    default: return 0x0409;
  }
}

bool ImeActive() { return !platform::ActiveImeName().empty(); }

PlatformInputContext* FindContext(HIMC context) {
  if (context == nullptr) return nullptr;
  for (const auto& window : platform::State().windows)
    if (&window->inputContext == context) return &window->inputContext;
  return nullptr;
}

}  // namespace

HKL GetKeyboardLayout(DWORD threadId) {
  (void)threadId;
  const WORD language = LanguageOfCodePage(platform::AnsiCodePage());
  const WORD device = ImeActive() ? kImeDevice : language;
  return (static_cast<HKL>(device) << 16) | language;
}

BOOL ImmIsIME(HKL layout) {
  const bool imeLayout = ((layout >> 16) & 0xF000) == 0xE000;
  return imeLayout && ImeActive() ? TRUE : FALSE;
}

HIMC ImmGetContext(HWND hwnd) {
  PlatformWindow* window = platform::FindWindow(hwnd);
  return window != nullptr ? &window->inputContext : nullptr;
}

BOOL ImmReleaseContext(HWND hwnd, HIMC context) {
  (void)hwnd;
  return FindContext(context) != nullptr ? TRUE : FALSE;
}

LRESULT ImmEscapeA(HKL layout, HIMC context, UINT escape, LPVOID data) {
  (void)layout;
  (void)context;
  if (escape != IME_ESC_IME_NAME || data == nullptr || !ImeActive()) return 0;
  // The caller's buffer holds 64 bytes: at most 63 of the name and the terminator, never half
  // of a double-byte character.
  constexpr size_t kMaxBytes = 63;
  const std::string name = platform::Utf8ToAnsi(platform::ActiveImeName());
  const uint32_t codePage = platform::AnsiCodePage();
  size_t length = 0;
  while (length < name.size()) {
    const size_t step = platform::IsLeadByte(codePage, static_cast<uint8_t>(name[length])) ? 2 : 1;
    if (length + step > kMaxBytes || length + step > name.size()) break;
    length += step;
  }
  std::memcpy(data, name.data(), length);
  static_cast<char*>(data)[length] = '\0';
  return static_cast<LRESULT>(length);
}

LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD bufferBytes) {
  const PlatformInputContext* ctx = FindContext(context);
  if (ctx == nullptr) return kImmErrorGeneral;
  const std::string* text = nullptr;
  if (index == GCS_RESULTSTR) text = &ctx->result;
  else if (index == GCS_COMPSTR) text = &ctx->composition;
  else return kImmErrorGeneral;
  if (bufferBytes == 0) return static_cast<LONG>(text->size());
  if (buffer == nullptr) return kImmErrorGeneral;
  const size_t count = std::min<size_t>(bufferBytes, text->size());
  std::memcpy(buffer, text->data(), count);
  return static_cast<LONG>(count);
}
