// Turns SDL events into the host events the platform queues. Kept apart from the window so
// that it can be fed hand-made SDL events in tests.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/linux_ime/ime_bridge.h"
#include "platform/host.h"

namespace platform::sdl {

class EventTranslator {
 public:
  // Maps a mouse position in window units to an image pixel; nothing when the position lies
  // outside the image (on a bar around the scaled picture).
  using PointMapper = std::function<std::optional<POINT>(int32_t x, int32_t y)>;
  // The input method active now; asked when the keyboard layout changes.
  using ImeNameSource = std::function<std::string()>;

  // The X key behind an SDL_SYSWMEVENT, if it is a key press or release.
  using KeyReader = std::function<std::optional<ime::ImeKey>(const SDL_Event& event)>;

  // The text of the clipboard (or, `primary`, of the primary selection) as UTF-8; empty when
  // it holds none.
  using ClipboardReader = std::function<std::string(bool primary)>;

  EventTranslator(PointMapper mapPoint, ImeNameSource imeName);

  // Ctrl+V and Shift+Insert paste the clipboard, a middle click inside the picture the
  // primary selection, as typed characters after the key or click (PasteEvents).
  void UseClipboard(ClipboardReader read) { readClipboard_ = std::move(read); }

  // From now on keys go through `bridge` (not owned; nullptr for none). Each X key
  // (SDL_SYSWMEVENT, read by `readKey`) is handed to the input method first: what it
  // commits or forwards comes out at once, and the SDL key event that follows is dropped
  // when the input method used the key, else delivered with the character the key types.
  // The window's focus goes to the input method in order with the keys.
  void UseImeBridge(ime::ImeBridge* bridge, KeyReader readKey);

  // One poll: every event SDL had, in order, appended to `out`. Text committed by
  // consecutive SDL_TEXTINPUT events is taken as one string, because SDL cuts long commits
  // into pieces of its fixed event size; a string longer than one result goes out as several
  // (SplitResult).
  void Translate(const std::vector<SDL_Event>& events, std::vector<HostEvent>& out);

 private:
  // One event that is not SDL's text, with the input method's verdict on its key.
  void TranslateEvent(const SDL_Event& event, std::vector<HostEvent>& out, size_t pollStart);
  void TranslateOne(const SDL_Event& event, std::vector<HostEvent>& out);
  void FlushText(std::vector<HostEvent>& out, size_t pollStart);
  // False when the position is outside the image: the program's window sees nothing there.
  bool MovePointer(int32_t windowX, int32_t windowY, std::vector<HostEvent>& out);
  void TakeImeOutput(const std::vector<ime::ImeOutput>& outputs, std::vector<HostEvent>& out, size_t pollStart);
  // Pastes after `event` when it asks for it.
  void PasteAfter(const SDL_Event& event, std::vector<HostEvent>& out);

  // Whether the last event was the key down of a shortcut (Ctrl, or the left Alt): the text
  // SDL reports next is that key's and is dropped.
  bool shortcutKeyDown_ = false;

  // The input method's answer for the X key whose SDL key event comes next.
  struct KeyVerdict {
    bool used = false;
    bool release = false;
    uint32_t typed = 0;
  };

  PointMapper mapPoint_;
  ImeNameSource imeName_;
  ClipboardReader readClipboard_;
  std::string pendingText_;
  ime::ImeBridge* bridge_ = nullptr;
  KeyReader readKey_;
  std::optional<KeyVerdict> verdict_;
  bool pointerKnown_ = false;
  POINT pointer_{0, 0};
  bool buttonDelivered_ = false;  // a press inside the image whose release is still to come
};

// The host event of a key an input method handed back: a key with its character, or the
// character alone for a key without a virtual-key code.
HostEvent ForwardedKeyEvent(const ime::ImeKey& key);

// The most a program reads of one input-method result is 256 bytes of its code page. A
// character's UTF-8 form is never shorter than its form in the code pages the platform knows
// (1252, 932, 936, 949, 950), so a piece of at most 256 UTF-8 bytes always fits.
constexpr size_t kResultPieceBytes = 256;

// `text` cut into pieces of at most `maxBytes`, each ending on a UTF-8 character boundary, in
// order: a long commit reaches the program as several whole results instead of one cut short.
std::vector<std::string> SplitResult(const std::string& text, size_t maxBytes);

// Whether SDL's modifier state makes a key a shortcut that types nothing: Ctrl, or the left
// Alt. SDL names the right Alt by its place whether the layout makes it Alt or AltGr (which
// types the layout's third level: € on AltGr+e), so it is taken for AltGr. With an input
// method the X modifier mask decides instead (ime::IsShortcutState), which knows AltGr.
bool IsShortcutMod(uint16_t mod);

// The most characters a paste types: the text box holds 1023 bytes, and every character takes
// at least one.
constexpr size_t kPasteMaxCharacters = 1023;

// The events that type pasted text: printable ASCII as typed characters, every other
// character as an input-method result of its own (the platform puts it in the code page, '?'
// where it has none), so that a double-byte character goes into the text box whole or not at
// all and the box fills up to its limit; a line break (CR, LF, CR LF) or tab is a space, other
// control characters and invalid UTF-8 are dropped. At most kPasteMaxCharacters.
std::vector<HostEvent> PasteEvents(const std::string& utf8);

// Whether an SDL key down asks for a paste: Ctrl+V (the layout's V, else the key in V's place
// on a layout without Latin letters) or Shift+Insert.
bool IsPasteKey(const SDL_Keysym& key);

// True when every byte is printable ASCII (32..126): such a commit is ordinary typing.
bool IsPlainAscii(const std::string& text);

}  // namespace platform::sdl
