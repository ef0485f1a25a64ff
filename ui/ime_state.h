// What the text box knows of the input method: the name shown for the current input
// language and the last result string read from the input context.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class ImeState {
 public:
  static constexpr int32_t kLanguageNameBytes = 64;
  static constexpr int32_t kResultStringBytes = 256;

  // WM_INPUTLANGCHANGE: refreshes languageName; wParam and lParam are not used.
  void OnInputLangChange(HWND hwnd, WPARAM wParam, LPARAM lParam);
  // The input method's own name while the current keyboard layout is an IME, else "English".
  // An IME that writes no name leaves the previous name in place.
  void UpdateLanguageName(HWND hwnd);
  // Reads the finished result of a composition into resultString (no terminator needed: the
  // buffer is zeroed first), at most its 256 bytes, and the whole result's size into
  // resultBytes. Returns the bytes read; 0 when lParam carries no result, negative when the
  // input context reports an error.
  int32_t ReadResultString(HWND hwnd, WPARAM wParam, LPARAM lParam);
  // WM_IME_CHAR: nothing to do, the same bytes come again as WM_CHAR.
  void OnImeChar(HWND hwnd, WPARAM wParam, LPARAM lParam);

  char languageName[kLanguageNameBytes] = "English";
  char resultString[kResultStringBytes] = {};
  // Bytes of the whole result the last ReadResultString found in the input context, even
  // those resultString could not hold (0 when there was none): DefWindowProcA sends every one
  // of them back as a WM_CHAR.
  int32_t resultBytes = 0;
};
