// Feeds arbitrary bytes to the sprite parser at both depths: it must refuse or load them
// without reading outside the bytes, and a loaded sprite must be consistent with its sizes.
#include <cstddef>
#include <cstdint>

#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"

namespace {

// Reads the last byte of a block so that a size larger than its allocation shows.
void Touch(const std::unique_ptr<uint8_t[]>& block, int32_t size) {
  if (size > 0) {
    volatile uint8_t last = block[size - 1];
    (void)last;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint8_t depth : {16, 32}) {
    Sprite sprite;
    if (ParseSprite(data, size, depth, sprite) != SpriteParseResult::kLoaded) continue;
    for (int32_t a = 0; a < sprite.actionCount; ++a) {
      const SpriteAction& action = sprite.actions[a];
      for (int32_t f = 0; f < action.frameCount; ++f) {
        const SpriteFrame& frame = action.frames[f];
        Touch(frame.pixels, frame.pixelBytes);
        Touch(frame.plane, frame.planeBytes);
        Touch(frame.extra, frame.extraBytes);
        volatile float delay = action.timing.delays[f];
        (void)delay;
      }
    }
    sprite.Free();
  }
  return 0;
}
