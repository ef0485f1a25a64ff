// Arbitrary text as a sprite manifest: the compiler must build a sprite or refuse with one line
// naming the manifest, never crash or throw. Images are looked up in the working folder, so a
// run next to a few PNG files reaches the frame code too.
#include <string>

#include "content/sprite_manifest.h"
#include "fuzz/fuzz_entry.h"

CLIENT_FUZZ_TARGET(FuzzSpriteManifest) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SpriteFile sprite;
  std::string error;
  if (!content::CompileSpriteManifestText(text, "fuzz.json", ".", sprite, error)) {
    FUZZ_CHECK(error.rfind("fuzz.json: ", 0) == 0);
    FUZZ_CHECK(error.find('\n') == std::string::npos);
  }
  return 0;
}
