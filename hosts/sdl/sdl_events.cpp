#include "hosts/sdl/sdl_events.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "hosts/linux_ime/x_keysym.h"
#include "platform/utf8.h"
#include "hosts/sdl/sdl_keymap.h"

namespace platform::sdl {

namespace {

HostEvent Make(HostEvent::Kind kind) {
  HostEvent event;
  event.kind = kind;
  return event;
}

// Removes the commits of `outputs` that are only the letter of the shortcut `key` (either case).
void DropShortcutLetter(const ime::ImeKey& key, std::vector<ime::ImeOutput>& outputs) {
  const uint32_t letter = ime::CharacterForKeysym(key.keysym);
  if (letter == 0 || letter > 0x7F) return;
  const auto lower = static_cast<char>(std::tolower(static_cast<int>(letter)));
  const auto upper = static_cast<char>(std::toupper(static_cast<int>(letter)));
  outputs.erase(std::remove_if(outputs.begin(), outputs.end(),
                               [&](const ime::ImeOutput& o) {
                                 return o.kind == ime::ImeOutput::Kind::Commit && o.text.size() == 1 &&
                                        (o.text[0] == lower || o.text[0] == upper);
                               }),
                outputs.end());
}

}  // namespace

bool IsPlainAscii(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126) return false;
  }
  return !text.empty();
}

std::vector<std::string> SplitResult(const std::string& text, size_t maxBytes) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(text.size(), start + maxBytes);
    // Back to the start of the character the cut would split (continuation bytes are 10xxxxxx).
    if (end < text.size()) {
      size_t boundary = end;
      while (boundary > start && (static_cast<unsigned char>(text[boundary]) & 0xC0) == 0x80) --boundary;
      // A run of continuation bytes longer than a piece is no UTF-8; it is cut where it is.
      if (boundary > start) end = boundary;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

std::vector<HostEvent> PasteEvents(const std::string& utf8) {
  std::vector<HostEvent> out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t size = utf8.size();
  for (size_t i = 0; i < size && out.size() < kPasteMaxCharacters;) {
    size_t length = 1;
    const std::optional<uint32_t> c = DecodeUtf8(p + i, size - i, length);
    const size_t start = i;
    i += std::max<size_t>(1, length);
    if (!c) continue;
    uint32_t typed = *c;
    if (typed == '\r' && i < size && p[i] == '\n') ++i;  // CR LF is one line break
    if (typed == '\r' || typed == '\n' || typed == '\t') typed = ' ';
    if (typed < 0x20 || typed == 0x7F || (typed >= 0x80 && typed < 0xA0)) continue;
    if (typed < 0x80) {
      HostEvent event = Make(HostEvent::Kind::Char);
      event.typed = typed;
      out.push_back(std::move(event));
    } else {
      HostEvent event = Make(HostEvent::Kind::ImeResult);
      event.text = utf8.substr(start, i - start);
      out.push_back(std::move(event));
    }
  }
  return out;
}

bool IsPasteKey(const SDL_Keysym& key) {
  if (key.sym == SDLK_INSERT) return (key.mod & KMOD_SHIFT) != 0 && (key.mod & (KMOD_CTRL | KMOD_ALT)) == 0;
  if ((key.mod & KMOD_CTRL) == 0 || (key.mod & KMOD_ALT) != 0) return false;
  const bool latinLetter = key.sym >= SDLK_a && key.sym <= SDLK_z;
  return latinLetter ? key.sym == SDLK_v : key.scancode == SDL_SCANCODE_V;
}

void EventTranslator::PasteAfter(const SDL_Event& event, std::vector<HostEvent>& out) {
  if (!readClipboard_) return;
  bool primary = false;
  if (event.type == SDL_KEYDOWN && IsPasteKey(event.key.keysym)) {
    primary = false;
  } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_MIDDLE &&
             mapPoint_(event.button.x, event.button.y)) {
    primary = true;
  } else {
    return;
  }
  for (HostEvent& typed : PasteEvents(readClipboard_(primary))) out.push_back(std::move(typed));
}

bool IsShortcutMod(uint16_t mod) { return (mod & (KMOD_CTRL | KMOD_LALT)) != 0; }

HostEvent ForwardedKeyEvent(const ime::ImeKey& key) {
  const uint32_t vk = ime::VirtualKeyForKeysym(key.keysym);
  // Ctrl+A is a shortcut, not an 'a'; the keys that type control characters still do.
  const uint32_t character = ime::IsShortcutState(key.state) ? 0 : ime::CharacterForKeysym(key.keysym);
  HostEvent event;
  if (vk == 0) {
    event.kind = HostEvent::Kind::Char;
    event.typed = key.release ? 0 : character;
    return event;
  }
  event.kind = key.release ? HostEvent::Kind::KeyUp : HostEvent::Kind::KeyDown;
  event.vk = vk;
  if (!key.release) event.typed = character != 0 ? character : ControlCharacterFor(vk);
  return event;
}

EventTranslator::EventTranslator(PointMapper mapPoint, ImeNameSource imeName)
    : mapPoint_(std::move(mapPoint)), imeName_(std::move(imeName)) {}

void EventTranslator::UseImeBridge(ime::ImeBridge* bridge, KeyReader readKey) {
  bridge_ = bridge;
  readKey_ = std::move(readKey);
  verdict_.reset();
}

void EventTranslator::Translate(const std::vector<SDL_Event>& events, std::vector<HostEvent>& out) {
  const size_t pollStart = out.size();
  if (bridge_ != nullptr) {
    std::vector<ime::ImeOutput> arrived;
    bridge_->Poll(arrived);
    TakeImeOutput(arrived, out, pollStart);
  }
  for (const SDL_Event& event : events) {
    // The text SDL reports right after a shortcut's key down is that key's (Alt+a types "a"
    // through SDL's own input method): dropped. Text after anything else is kept.
    const bool afterShortcut = std::exchange(shortcutKeyDown_, false);
    if (event.type == SDL_TEXTINPUT) {
      if (!afterShortcut) pendingText_ += event.text.text;
      continue;
    }
    if (event.type == SDL_KEYDOWN) shortcutKeyDown_ = bridge_ == nullptr && IsShortcutMod(event.key.keysym.mod);
    FlushText(out, pollStart);
    TranslateEvent(event, out, pollStart);
    // What a paste types comes after its key (also one the input method used) or click.
    PasteAfter(event, out);
  }
  FlushText(out, pollStart);
}

void EventTranslator::TranslateEvent(const SDL_Event& event, std::vector<HostEvent>& out, size_t pollStart) {
  if (bridge_ != nullptr && event.type == SDL_WINDOWEVENT) {
    // In order with the keys: those before a focus change still belong to the old state.
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) bridge_->SetFocus(true);
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) bridge_->SetFocus(false);
  }
  if (bridge_ != nullptr && event.type == SDL_SYSWMEVENT) {
    verdict_.reset();
    const std::optional<ime::ImeKey> key = readKey_ ? readKey_(event) : std::nullopt;
    if (!key) return;
    // Another input context of the same window (SDL's own client, where it runs) may have
    // taken the framework's focus; each key press takes it back (a no-op for a context
    // that has it).
    if (!key->release) bridge_->SetFocus(true);
    std::vector<ime::ImeOutput> outputs;
    KeyVerdict verdict;
    // A framework that stopped answering (or went away) in this poll is not asked again: the
    // keys type plainly until the host is back on it.
    verdict.used = bridge_->Connected() && bridge_->ProcessKey(*key, outputs);
    verdict.release = key->release;
    const bool shortcut = ime::IsShortcutState(key->state);
    verdict.typed = shortcut ? 0 : ime::CharacterForKeysym(key->keysym);
    // A framework that commits a shortcut's own letter as text (IBus for Ctrl+A on a plain
    // layout) types nothing either; what an engine was composing and commits on the
    // shortcut still arrives.
    if (shortcut) DropShortcutLetter(*key, outputs);
    TakeImeOutput(outputs, out, pollStart);
    verdict_ = verdict;
    return;
  }
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    // SDL reports the X key right after the SYSWM event that carried it.
    const std::optional<KeyVerdict> verdict = std::exchange(verdict_, std::nullopt);
    if (verdict && verdict->release == (event.type == SDL_KEYUP)) {
      if (verdict->used) return;
      const size_t before = out.size();
      TranslateOne(event, out);
      if (out.size() > before && out.back().kind == HostEvent::Kind::KeyDown && verdict->typed != 0) {
        out.back().typed = verdict->typed;
      } else if (out.size() == before && !verdict->release && verdict->typed != 0) {
        // A key with no virtual-key code (ö, ß, é on a national layout) still types.
        HostEvent typed = Make(HostEvent::Kind::Char);
        typed.typed = verdict->typed;
        out.push_back(std::move(typed));
      }
      return;
    }
  } else {
    verdict_.reset();
  }
  TranslateOne(event, out);
}

void EventTranslator::TakeImeOutput(const std::vector<ime::ImeOutput>& outputs, std::vector<HostEvent>& out,
                                    size_t pollStart) {
  for (const ime::ImeOutput& output : outputs) {
    switch (output.kind) {
      case ime::ImeOutput::Kind::Commit:
        pendingText_ += output.text;
        // A commit is text of its own, never the character of a key reported before it.
        if (IsPlainAscii(pendingText_)) {
          for (const char c : std::exchange(pendingText_, std::string())) {
            HostEvent typed;
            typed.kind = HostEvent::Kind::Char;
            typed.typed = static_cast<unsigned char>(c);
            out.push_back(std::move(typed));
          }
        } else {
          FlushText(out, pollStart);
        }
        break;
      case ime::ImeOutput::Kind::Forward: {
        HostEvent key = ForwardedKeyEvent(output.key);
        if (key.kind == HostEvent::Kind::Char && key.typed == 0) break;
        out.push_back(std::move(key));
        break;
      }
      case ime::ImeOutput::Kind::Composition: {
        HostEvent composition;
        composition.kind = HostEvent::Kind::ImeComposition;
        composition.text = output.text;
        out.push_back(std::move(composition));
        break;
      }
      case ime::ImeOutput::Kind::EngineChanged: {
        HostEvent change;
        change.kind = HostEvent::Kind::InputLangChange;
        change.text = output.text;
        out.push_back(std::move(change));
        break;
      }
    }
  }
}

void EventTranslator::FlushText(std::vector<HostEvent>& out, size_t pollStart) {
  if (pendingText_.empty()) return;
  std::string text = std::move(pendingText_);
  pendingText_.clear();
  if (!IsPlainAscii(text)) {
    for (std::string& piece : SplitResult(text, kResultPieceBytes)) {
      HostEvent result = Make(HostEvent::Kind::ImeResult);
      result.text = std::move(piece);
      out.push_back(std::move(result));
    }
    return;
  }
  // A key typed without an input method: the character belongs to the key-down that SDL
  // reported just before it, so TranslateMessage sees one key with its character.
  if (text.size() == 1 && out.size() > pollStart && out.back().kind == HostEvent::Kind::KeyDown &&
      out.back().typed == 0) {
    out.back().typed = static_cast<unsigned char>(text[0]);
    return;
  }
  // Committed by an input method (or a key whose down event came in an earlier poll).
  for (const char c : text) {
    HostEvent typed = Make(HostEvent::Kind::Char);
    typed.typed = static_cast<unsigned char>(c);
    out.push_back(std::move(typed));
  }
}

bool EventTranslator::MovePointer(int32_t windowX, int32_t windowY, std::vector<HostEvent>& out) {
  const std::optional<POINT> mapped = mapPoint_(windowX, windowY);
  if (!mapped) return false;
  const POINT p = *mapped;
  if (pointerKnown_ && p.x == pointer_.x && p.y == pointer_.y) return true;
  pointerKnown_ = true;
  pointer_ = p;
  HostEvent move = Make(HostEvent::Kind::MouseMove);
  move.x = p.x;
  move.y = p.y;
  out.push_back(std::move(move));
  return true;
}

void EventTranslator::TranslateOne(const SDL_Event& event, std::vector<HostEvent>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint32_t vk = VirtualKeyFor(event.key.keysym);
      if (vk == 0) return;
      HostEvent key = Make(event.type == SDL_KEYDOWN ? HostEvent::Kind::KeyDown : HostEvent::Kind::KeyUp);
      key.vk = vk;
      if (event.type == SDL_KEYDOWN) key.typed = ControlCharacterFor(vk);
      out.push_back(std::move(key));
      return;
    }
    case SDL_TEXTEDITING: {
      HostEvent composition = Make(HostEvent::Kind::ImeComposition);
      composition.text = event.edit.text;
      out.push_back(std::move(composition));
      return;
    }
    case SDL_TEXTEDITING_EXT: {
      HostEvent composition = Make(HostEvent::Kind::ImeComposition);
      if (event.editExt.text != nullptr) composition.text = event.editExt.text;
      out.push_back(std::move(composition));
      return;
    }
    case SDL_KEYMAPCHANGED: {
      HostEvent change = Make(HostEvent::Kind::InputLangChange);
      change.text = imeName_ ? imeName_() : std::string();
      out.push_back(std::move(change));
      return;
    }
    case SDL_MOUSEMOTION:
      MovePointer(event.motion.x, event.motion.y, out);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return;
      // The button message carries the pointer position, so bring it up to date first.
      const bool inside = MovePointer(event.button.x, event.button.y, out);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A press on a bar is outside the program's window.
        if (!inside) return;
        buttonDelivered_ = true;
        out.push_back(Make(HostEvent::Kind::ButtonDown));
        return;
      }
      // A release on a bar still ends a press the program saw, at the last position inside,
      // so that its button is never left held down.
      if (!inside && !buttonDelivered_) return;
      buttonDelivered_ = false;
      out.push_back(Make(HostEvent::Kind::ButtonUp));
      return;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        out.push_back(Make(HostEvent::Kind::Close));
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        out.push_back(Make(HostEvent::Kind::FocusLost));
      }
      return;
    case SDL_QUIT:
      // Only reaches us when the session asks the application to end; treat it like the
      // close button so the program leaves through its normal path.
      out.push_back(Make(HostEvent::Kind::Close));
      return;
    default:
      return;
  }
}

}  // namespace platform::sdl
