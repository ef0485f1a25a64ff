// Builds a sprite file's content from a JSON manifest and the PNG images it names (the
// `spritec` tool's work). The manifest format is described in tools/user/spritec/README.md.
#pragma once

#include <string>

#include "content/sprite_writer.h"

namespace content {

// Reads the manifest file `manifestPath` and the images it names (relative to the manifest's
// folder) into `sprite`. On failure returns false with one line in `error` that names the
// manifest, the field and the image, for example
// `walk.json: actions[0].frames[2].image: cannot read "w2.png": ...`.
bool CompileSpriteManifest(const std::string& manifestPath, SpriteFile& sprite, std::string& error);

// The same, from the manifest's text; `displayName` starts the error lines and `baseFolder`
// is where image paths are resolved.
bool CompileSpriteManifestText(const std::string& text, const std::string& displayName,
                               const std::string& baseFolder, SpriteFile& sprite, std::string& error);

}  // namespace content
