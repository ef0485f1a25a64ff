// The composition an input method hands to the window to show (Fcitx does, for its commit on
// focus-out to work): drawn by the host in a small box just above the client's text line, over
// the picture the program presented, never into the program's own surfaces.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/win32.h"

namespace platform::sdl {

class CompositionOverlay {
 public:
  // UTF-8; empty when nothing is being composed.
  void Set(std::string text) { text_ = std::move(text); }
  const std::string& Text() const { return text_; }

  // `image` as the window should show it: the same view when nothing is being composed, else a
  // copy with the composition drawn above `line` (the text line, in image pixels), valid until
  // the next call.
  ImageView Over(const ImageView& image, const RECT& line);

 private:
  std::string text_;
  std::vector<uint32_t> pixels_;
};

}  // namespace platform::sdl
