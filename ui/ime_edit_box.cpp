#include "ui/ime_edit_box.h"

#include <cstring>

namespace {
constexpr WPARAM kBackspace = 8;

// Bytes 0x20..0x7E stand alone; any other byte leads a double-byte character.
bool IsSingleByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
}  // namespace

void ImeEditBox::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INPUTLANGCHANGE:
      imeState.OnInputLangChange(hwnd, wParam, lParam);
      break;
    case WM_CHAR:
      OnChar(hwnd, wParam, lParam);
      break;
    case WM_IME_COMPOSITION:
      TakeResultString(hwnd, wParam, lParam);
      break;
    case WM_IME_CHAR:
      imeState.OnImeChar(hwnd, wParam, lParam);
      break;
    default:
      break;
  }
}

void ImeEditBox::TakeResultString(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  int32_t count = imeState.ReadResultString(hwnd, wParam, lParam);
  if (count <= 0 || count > ImeState::kResultStringBytes) return;
  // A result goes in whole or not at all: half a double-byte character would garble the text.
  if (length + count > capacity - 1) return;
  std::memcpy(text + length, imeState.resultString, static_cast<size_t>(count));
  length += count;
  skipCount += count;
}

void ImeEditBox::OnChar(HWND, WPARAM wParam, LPARAM) {
  if (skipCount != 0) {
    --skipCount;
    return;
  }
  if (wParam >= 32 && wParam <= 126) {
    if (length + 1 > capacity - 1) return;
    text[length] = static_cast<char>(wParam);
    ++length;
    return;
  }
  if (wParam == kBackspace && length > 0) {
    if (EndsWithDoubleByte() && length >= 2) RemoveLastByte();
    RemoveLastByte();
  }
}

void ImeEditBox::RemoveLastByte() {
  --length;
  text[length] = '\0';
}

bool ImeEditBox::EndsWithDoubleByte() {
  // Always from the start: a trail byte can look like a printable character (0x40 in code
  // page 936), so walking backwards from the end cannot tell.
  bool lastDouble = false;
  for (int32_t i = 0; i < length;) {
    lastDouble = !IsSingleByte(static_cast<uint8_t>(text[i]));
    i += lastDouble ? 2 : 1;
  }
  return lastDouble;
}

void ImeEditBox::Clear() {
  std::memset(text, 0, sizeof text);
  length = 0;
}
