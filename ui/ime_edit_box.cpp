#include "ui/ime_edit_box.h"

#include <cstring>
#include <limits>

namespace {
constexpr WPARAM kBackspace = 8;

bool IsLeadByte(uint32_t codePage, char byte) {
  return IsDBCSLeadByteEx(codePage, static_cast<BYTE>(byte)) != FALSE;
}

// The length of the longest run of whole characters at the start of text[0, length): a lead
// byte whose trail byte is not there is left out.
int32_t WholeCharacterBytes(uint32_t codePage, const char* text, int32_t length) {
  int32_t whole = 0;
  while (whole < length) {
    const int32_t step = IsLeadByte(codePage, text[whole]) ? 2 : 1;
    if (whole + step > length) break;
    whole += step;
  }
  return whole;
}

// A code page without lead bytes (1252) has one byte per character, so a WM_CHAR above 126
// is a whole character. In a double-byte code page such a WM_CHAR may be one half of a
// character, and taking it could leave a stray lead or trail byte.
bool IsSingleByteCodePage(uint32_t codePage) {
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    if (IsLeadByte(codePage, static_cast<char>(byte))) return false;
  return true;
}

bool IsTypedCharacter(WPARAM code) {
  if (code >= 32 && code <= 126) return true;
  return code >= 128 && code <= 255 && IsSingleByteCodePage(GetACP());
}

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
  const int32_t count = imeState.ReadResultString(hwnd, wParam, lParam);
  // DefWindowProcA sends every byte of the result back as a WM_CHAR, also the ones that are
  // not taken below (a result longer than resultString, or one that does not fit): they are
  // all swallowed, else their trail bytes would come out as typed letters.
  const int32_t echoes = imeState.resultBytes;
  skipCount = echoes > std::numeric_limits<int32_t>::max() - skipCount ? std::numeric_limits<int32_t>::max()
                                                                         : skipCount + echoes;
  if (count <= 0 || count > ImeState::kResultStringBytes) return;
  // A result longer than resultString is cut after its last whole character.
  const int32_t taken = WholeCharacterBytes(GetACP(), imeState.resultString, count);
  // A result goes in whole or not at all: half a double-byte character would garble the text.
  if (length + taken > capacity - 1) return;
  std::memcpy(text + length, imeState.resultString, static_cast<size_t>(taken));
  length += taken;
}

void ImeEditBox::OnChar(HWND, WPARAM wParam, LPARAM) {
  if (skipCount != 0) {
    --skipCount;
    return;
  }
  if (IsTypedCharacter(wParam)) {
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
  // Always from the start, with the active code page's own lead bytes: a trail byte can look
  // like a printable character (0x40 in code page 936) or like a lead byte, so walking
  // backwards from the end cannot tell. A lead byte whose trail byte is missing stands alone.
  const uint32_t codePage = GetACP();
  bool lastDouble = false;
  for (int32_t i = 0; i < length;) {
    lastDouble = IsLeadByte(codePage, text[i]) && i + 1 < length;
    i += lastDouble ? 2 : 1;
  }
  return lastDouble;
}

void ImeEditBox::Clear() {
  std::memset(text, 0, sizeof text);
  length = 0;
}
