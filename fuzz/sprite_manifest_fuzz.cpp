// Feeds arbitrary text to the sprite manifest compiler: it must build a sprite or refuse with
// one line naming the manifest, never crash or throw. Images are looked up in the working
// folder, so a corpus run next to a few PNG files reaches the frame code too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/sprite_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SpriteFile sprite;
  std::string error;
  if (!content::CompileSpriteManifestText(text, "fuzz.json", ".", sprite, error)) {
    if (error.rfind("fuzz.json: ", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
