#include "ui/ime_state.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kNoImeName[] = "English";
}  // namespace

void ImeState::OnInputLangChange(HWND hwnd, WPARAM, LPARAM) { UpdateLanguageName(hwnd); }

void ImeState::UpdateLanguageName(HWND hwnd) {
  HKL layout = GetKeyboardLayout(0);
  if (ImmIsIME(layout)) {
    HIMC context = ImmGetContext(hwnd);
    ImmEscapeA(layout, context, IME_ESC_IME_NAME, languageName);
    ImmReleaseContext(hwnd, context);
    // The HUD draws the name as a zero-terminated string; a name that fills all 64 bytes
    // would otherwise run on into resultString.
    languageName[kLanguageNameBytes - 1] = '\0';
  } else {
    std::memcpy(languageName, kNoImeName, sizeof kNoImeName);
  }
}

int32_t ImeState::ReadResultString(HWND hwnd, WPARAM, LPARAM lParam) {
  std::memset(resultString, 0, sizeof resultString);
  resultBytes = 0;
  // A composition still in progress is neither read nor shown.
  if ((static_cast<DWORD>(lParam) & GCS_RESULTSTR) == 0) return 0;
  HIMC context = ImmGetContext(hwnd);
  // A buffer of no bytes asks for the size of the whole result.
  const LONG whole = ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0);
  const LONG count = ImmGetCompositionStringA(context, GCS_RESULTSTR, resultString, sizeof resultString);
  ImmReleaseContext(hwnd, context);
  resultBytes = std::max<LONG>({whole, count, 0});
  return count;
}

void ImeState::OnImeChar(HWND, WPARAM, LPARAM) {}
