#pragma once

#include <cstddef>
#include <cstdint>

class SpriteList;

// Appends the entries of a sprite list file held in memory: a count, then that many sprite id
// and file name pairs, all separated by blanks or line breaks. Reads only data[0, size).
// A count of 0 or less appends nothing. A field that is not there keeps its cleared value (id 0,
// empty name), so a count beyond the text still appends that many entries, up to a bound for
// the ones past the end. A number beyond the 32-bit range counts as the nearest 32-bit value; a
// name longer than 1023 bytes is cut there and the rest of it skipped; a name ends at a zero byte.
void ParseSpriteList(const uint8_t* data, size_t size, SpriteList& list);
