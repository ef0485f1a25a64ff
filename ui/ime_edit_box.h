// The single-line text box: typed characters from WM_CHAR, finished IME results from
// WM_IME_COMPOSITION, the input language from WM_INPUTLANGCHANGE. Text is bytes of the ANSI
// code page, a double-byte character taking two. It draws nothing; the HUD shows its fields.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "ui/ime_state.h"
#include "ui/ui_control.h"

// Create, Destroy, Draw and Render are the base's as they stand: nothing gives the box a
// rectangle, and it draws nothing.
class ImeEditBox : public UiControl {
 public:
  static constexpr int32_t kCapacity = 1024;

  // Sees every message of the window before the window procedure handles it; never stops one.
  virtual void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // wParam is the character code. Swallows the WM_CHAR echoes of an IME result while skipCount
  // is not 0, appends 32..126 (and 128..255 in a code page without lead bytes, such as 1252,
  // where each is a whole character), and takes Backspace (8) as "remove the last character".
  virtual void OnChar(HWND hwnd, WPARAM wParam, LPARAM lParam);
  // Whether the last character is a double-byte one in the active code page (its lead-byte
  // ranges decide), found by walking from the first byte. Backspace removes that character.
  virtual bool EndsWithDoubleByte();
  // Empties the text; skipCount is left as it is.
  virtual void Clear();

  ImeState imeState;
  int32_t capacity = kCapacity;  // bytes of text, terminating zero included
  int32_t length = 0;
  // WM_CHAR messages still to swallow: DefWindowProcA sends every byte of an IME result once
  // more as WM_CHAR, whether the box took it whole, cut it or refused it.
  int32_t skipCount = 0;
  // Every byte from length on is zero, so text is always a terminated string of length bytes.
  char text[kCapacity] = {};

 private:
  void TakeResultString(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void RemoveLastByte();
};
