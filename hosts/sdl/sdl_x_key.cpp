/*
 * Unpacks the X11 key press or release carried by an SDL window-system event into the input
 * method's key form.
 */
#include "hosts/sdl/sdl_x_key.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace platform::sdl {

std::optional<ime::ImeKey> ReadXKey(const SDL_Event& event) {
  const SDL_SysWMmsg* message = event.syswm.msg;
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return std::nullopt;
  XEvent xevent = message->msg.x11.event;
  if (xevent.type != KeyPress && xevent.type != KeyRelease) return std::nullopt;
  KeySym keysym = NoSymbol;
  char text[16];
  // Called for the keysym alone, with Shift and the like applied; the text is dropped.
  XLookupString(&xevent.xkey, text, sizeof text, &keysym, nullptr);
  ime::ImeKey key;
  key.keysym = static_cast<uint32_t>(keysym);
  key.keycode = xevent.xkey.keycode;
  key.state = xevent.xkey.state;
  key.release = xevent.type == KeyRelease;
  return key;
}

}  // namespace platform::sdl
