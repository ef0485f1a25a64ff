// Arbitrary bytes as a sprite file, at both depths: the parser must refuse or load them
// without reading outside the bytes, and a loaded sprite must agree with its own sizes.
#include <memory>

#include "fuzz/fuzz_entry.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"

namespace {

// Reads the last byte of a block so that a size larger than its allocation shows.
void Touch(const std::unique_ptr<uint8_t[]>& block, int32_t size) {
  FUZZ_CHECK(size >= 0);
  if (size > 0) {
    FUZZ_CHECK(block != nullptr);
    volatile uint8_t last = block[size - 1];
    (void)last;
  }
}

}  // namespace

CLIENT_FUZZ_TARGET(FuzzSpriteFile) {
  for (uint8_t depth : {16, 32}) {
    Sprite sprite;
    const SpriteParseResult result = ParseSprite(data, size, depth, sprite);
    if (result != SpriteParseResult::kLoaded) {
      FUZZ_CHECK(sprite.actionCount == 0 && sprite.actions == nullptr);
      continue;
    }
    FUZZ_CHECK(sprite.actionCount >= 0);
    for (int32_t a = 0; a < sprite.actionCount; ++a) {
      const SpriteAction& action = sprite.actions[a];
      FUZZ_CHECK(action.name[sizeof action.name - 1] == '\0');
      FUZZ_CHECK(action.frameCount >= 0 && action.timing.frameCount == action.frameCount);
      for (int32_t f = 0; f < action.frameCount; ++f) {
        const SpriteFrame& frame = action.frames[f];
        if (frame.pixels) {
          FUZZ_CHECK(frame.pixelBytes == int64_t{frame.width} * frame.height * (depth / 8));
        }
        Touch(frame.pixels, frame.pixelBytes);
        Touch(frame.plane, frame.planeBytes);
        Touch(frame.extra, frame.extraBytes);
        FUZZ_CHECK(action.timing.delays[f] == static_cast<float>(frame.delay));
      }
      FUZZ_CHECK(sprite.FindAction(action.name, action.directionKey) <= a);
    }
    sprite.Free();
  }
  return 0;
}
