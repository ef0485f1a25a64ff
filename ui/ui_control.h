// The base of on-screen controls: a rectangle and a created flag, with the four operations
// every control answers to.
#pragma once

#include "platform/platform.h"

class UiControl {
 public:
  UiControl() = default;
  // Not virtual: controls are never deleted through a base pointer (the one text box is a
  // global object). It runs the base's own Destroy, not an override.
  ~UiControl();

  // Copies *rect and marks the control created; a null rect returns false and changes nothing.
  virtual bool Create(const RECT* rect);
  virtual void Destroy();
  // Draws nothing; controls that show something override it.
  virtual void Draw();
  // The per-frame call: draws through the virtual table so that a subclass's Draw is used.
  virtual void Render();

  bool created = false;
  RECT rect{};
};
