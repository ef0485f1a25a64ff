#include <cstring>

#include "sprite/animation.h"
#include "sprite/sprite.h"

int32_t Sprite::FindAction(const char* name, int32_t directionKey) const {
  for (int32_t i = 0; i < actionCount; ++i) {
    const SpriteAction& action = actions[i];
    if (std::strcmp(action.name, name) == 0 && action.directionKey == directionKey) return i;
  }
  return -1;
}

const SpriteFrame* Sprite::GetFrame(const char* name, int32_t directionKey,
                                    Animation* animation) const {
  const int32_t index = FindAction(name, directionKey);
  if (index < 0) return nullptr;
  const SpriteAction& action = actions[index];
  if (action.frameCount <= 0) return nullptr;
  if (animation == nullptr) return &action.frames[0];
  if (animation->attachPending) animation->SetAction(action.timing);
  // An Animation attached to a longer action can point past this one's end: show the
  // nearest frame rather than read outside the array.
  int32_t frame = animation->CurrentFrame();
  if (frame >= action.frameCount) frame = action.frameCount - 1;
  if (frame < 0) frame = 0;
  return &action.frames[frame];
}
