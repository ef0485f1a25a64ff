#include "app/hud_message.h"

#include <cstring>

#include "platform/platform.h"

namespace {

struct HudMessage {
  char text[kHudMessageMaxChars + 1] = {};
  uint32_t since = 0;
  uint32_t durationMs = 0;
  bool shown = false;
};

// The one message line; the HUD is drawn on this thread only.
HudMessage g_hudMessage;

}  // namespace

void ShowHudMessage(const char* text, uint32_t durationMs) {
  HudMessage& message = g_hudMessage;
  const size_t length = std::strlen(text);
  if (length <= static_cast<size_t>(kHudMessageMaxChars)) {
    std::memcpy(message.text, text, length + 1);
  } else {
    // Cut before a lead byte's partner could be split from it: only whole single bytes are
    // kept, the cut marked.
    size_t keep = kHudMessageMaxChars - 3;
    size_t at = 0;
    while (at < keep) {
      const size_t step = IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(text[at])) ? 2 : 1;
      if (at + step > keep) break;
      at += step;
    }
    std::memcpy(message.text, text, at);
    std::memcpy(message.text + at, "...", 4);
  }
  message.since = GetTickCount();
  message.durationMs = durationMs;
  message.shown = true;
}

void ClearHudMessage() { g_hudMessage.shown = false; }

const char* HudMessageAt(uint32_t now) {
  HudMessage& message = g_hudMessage;
  if (!message.shown) return nullptr;
  // Unsigned difference: a wrap of the tick counter costs nothing.
  if (now - message.since >= message.durationMs) {
    message.shown = false;
    return nullptr;
  }
  return message.text;
}
