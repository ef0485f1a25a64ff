// The sprite list file ("SpriteList.txt"): a count, then that many sprite id and file name
// pairs, all separated by blanks or line breaks. Its reader; its writer is
// sprite_list_writer.h. Neither knows the SpriteList that the entries go into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The entries of a sprite list file, in file order: their ids, and their names one after the
// other in one block (each ended by a zero byte), instead of one allocation a name.
struct ParsedSpriteList {
  std::vector<int32_t> ids;
  std::unique_ptr<char[]> names;  // null when there are no entries
};

// The entries of a sprite list file held in memory. Reads only data[0, size).
// A count of 0 or less gives none. A field that is not there keeps its cleared value (id 0,
// empty name), so a count beyond the text still gives that many entries, up to a bound for
// the ones past the end. A number beyond the 32-bit range counts as the nearest 32-bit value; a
// name longer than 1023 bytes is cut there and the rest of it skipped; a name ends at a zero byte.
ParsedSpriteList ParseSpriteList(const uint8_t* data, size_t size);

// The largest sprite list read: some two million entries of short names, far more than a
// world has sprites. A larger file is refused unread, rather than read whole into memory.
inline constexpr uint64_t kSpriteListMaxBytes = uint64_t{64} << 20;
