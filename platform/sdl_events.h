// Turns SDL events into the host events the platform queues. Kept apart from the window so
// that it can be fed hand-made SDL events in tests.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform::sdl {

class EventTranslator {
 public:
  // Maps a mouse position in window units to an image pixel; nothing when the position lies
  // outside the image (on a bar around the scaled picture).
  using PointMapper = std::function<std::optional<POINT>(int32_t x, int32_t y)>;
  // The input method active now; asked when the keyboard layout changes.
  using ImeNameSource = std::function<std::string()>;

  EventTranslator(PointMapper mapPoint, ImeNameSource imeName);

  // One poll: every event SDL had, in order, appended to `out`. Text committed by
  // consecutive SDL_TEXTINPUT events is taken as one string, because SDL cuts long commits
  // into pieces of its fixed event size.
  void Translate(const std::vector<SDL_Event>& events, std::vector<HostEvent>& out);

 private:
  void TranslateOne(const SDL_Event& event, std::vector<HostEvent>& out);
  void FlushText(std::vector<HostEvent>& out, size_t pollStart);
  // False when the position is outside the image: the program's window sees nothing there.
  bool MovePointer(int32_t windowX, int32_t windowY, std::vector<HostEvent>& out);

  PointMapper mapPoint_;
  ImeNameSource imeName_;
  std::string pendingText_;
  bool pointerKnown_ = false;
  POINT pointer_{0, 0};
  bool buttonDelivered_ = false;  // a press inside the image whose release is still to come
};

// True when every byte is printable ASCII (32..126): such a commit is ordinary typing.
bool IsPlainAscii(const std::string& text);

}  // namespace platform::sdl
