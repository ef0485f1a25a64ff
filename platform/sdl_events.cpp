#include "platform/sdl_events.h"

#include <utility>

#include "platform/sdl_keymap.h"

namespace platform::sdl {

namespace {

HostEvent Make(HostEvent::Kind kind) {
  HostEvent event;
  event.kind = kind;
  return event;
}

}  // namespace

bool IsPlainAscii(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126) return false;
  }
  return !text.empty();
}

EventTranslator::EventTranslator(PointMapper mapPoint, ImeNameSource imeName)
    : mapPoint_(std::move(mapPoint)), imeName_(std::move(imeName)) {}

void EventTranslator::Translate(const std::vector<SDL_Event>& events, std::vector<HostEvent>& out) {
  const size_t pollStart = out.size();
  for (const SDL_Event& event : events) {
    if (event.type == SDL_TEXTINPUT) {
      pendingText_ += event.text.text;
      continue;
    }
    FlushText(out, pollStart);
    TranslateOne(event, out);
  }
  FlushText(out, pollStart);
}

void EventTranslator::FlushText(std::vector<HostEvent>& out, size_t pollStart) {
  if (pendingText_.empty()) return;
  std::string text = std::move(pendingText_);
  pendingText_.clear();
  if (!IsPlainAscii(text)) {
    HostEvent result = Make(HostEvent::Kind::ImeResult);
    result.text = std::move(text);
    out.push_back(std::move(result));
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
