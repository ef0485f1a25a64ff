// The sprite list writer: the exact text a data folder holds, and the parser reading each list
// back as it was written.
#include "sprite/sprite_list_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "sprite/sprite_list_parser.h"

namespace {

TEST(SpriteListWriter, TheCountThenOneLineAnEntryReadBackAsWritten) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const struct {
    std::vector<SpriteListLine> lines;
    std::string text;
  } cases[] = {
      {{}, "0\n"},
      {{{2, "walker.spr"}}, "1\n2 walker.spr\n"},
      // Order kept, the same id or file twice kept twice.
      {{{2, "walker.spr"}, {7, "grass.spr"}, {3, "grass.spr"}, {7, "grass_2.spr"}},
       "4\n2 walker.spr\n7 grass.spr\n3 grass.spr\n7 grass_2.spr\n"},
      {{{-7, "a.spr"}, {kMax, "b"}, {kMin, "sub/c.spr"}, {0, "0"}},
       "4\n-7 a.spr\n2147483647 b\n-2147483648 sub/c.spr\n0 0\n"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = EncodeSpriteList(c.lines);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    const ParsedSpriteList parsed = ParseSpriteList(bytes.data(), bytes.size());
    ASSERT_EQ(parsed.ids.size(), c.lines.size()) << c.text;
    const char* name = parsed.names.get();
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(parsed.ids[i], c.lines[i].spriteId) << i << " in " << c.text;
      EXPECT_EQ(std::string(name), c.lines[i].fileName) << i << " in " << c.text;
      name += std::strlen(name) + 1;
    }
  }
}

}  // namespace
