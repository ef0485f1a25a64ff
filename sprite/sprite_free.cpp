/*
 * Drops the frames' data blocks but leaves their sizes nonzero, so DrawSpriteFrame tests the pixel
 * pointer as well as the size.
 */
#include "sprite/sprite.h"

void Sprite::Free() {
  for (int32_t a = 0; a < actionCount; ++a) {
    SpriteAction& action = actions[a];
    for (int32_t f = 0; f < action.frameCount; ++f) {
      SpriteFrame& frame = action.frames[f];
      if (frame.pixelBytes != 0) frame.pixels.reset();
      if (frame.planeBytes != 0) frame.plane.reset();
      if (frame.extraBytes != 0) frame.extra.reset();
    }
  }
}
