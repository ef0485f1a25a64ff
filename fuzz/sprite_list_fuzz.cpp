// Arbitrary bytes as a sprite list file: every entry must come out with a terminated name of
// at most 1023 bytes, and the list must stay bounded whatever count the text claims.
#include <cstring>

#include "fuzz/fuzz_entry.h"
#include "sprite/sprite_list.h"
#include "sprite/sprite_list_parser.h"

CLIENT_FUZZ_TARGET(FuzzSpriteList) {
  SpriteList list;
  list.AppendParsed(ParseSpriteList(data, size));
  FUZZ_CHECK(list.Count() >= 0 && list.Count() <= list.Capacity());
  // Each entry before the end of the text uses up at least one byte of it; past the end the
  // run of empty entries is bounded.
  FUZZ_CHECK(static_cast<size_t>(list.Count()) <= size + 1024 + 1);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const SpriteListEntry& entry = list.Entry(i);
    FUZZ_CHECK(entry.fileName != nullptr);
    FUZZ_CHECK(std::strlen(entry.fileName.get()) <= 1023);
    FUZZ_CHECK(entry.sprite == nullptr && entry.useCount == 0);
    // FindIndex scans from the start: checked on the first entries and the last only, so
    // that a long list does not make each run quadratic.
    if (i < 64 || i == list.Count() - 1) {
      const int32_t found = list.FindIndex(entry.spriteId);
      FUZZ_CHECK(found >= 0 && found <= i);
    }
  }
  return 0;
}
