// The structure of a loaded sprite as JSON: header, actions, frames and their sizes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "sprite/sprite.h"

// Writes the structure of `sprite`, read from `file` of `bytes` bytes, to `out`: indented, with
// every object or list that holds no further object or list on one line, so a frame reads as
// one line. Printed one frame at a time, never built as one tree: a file of many small frames
// would take many times its size. Text that is not UTF-8 is shown replaced. Write errors are
// left on `out` for the caller to check.
void WriteSpriteJson(const std::string& file, size_t bytes, const Sprite& sprite, std::FILE* out);
