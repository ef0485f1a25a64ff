/*
 * Stores a control's rectangle and created flag; Render calls Draw without checking either.
 */
#include "ui/ui_control.h"

UiControl::~UiControl() { UiControl::Destroy(); }

bool UiControl::Create(const RECT* newRect) {
  if (newRect == nullptr) return false;
  rect = *newRect;
  created = true;
  return true;
}

// Leaves rect unchanged; repeating the call has no further effect.
void UiControl::Destroy() { created = false; }

void UiControl::Draw() {}

void UiControl::Render() { Draw(); }
