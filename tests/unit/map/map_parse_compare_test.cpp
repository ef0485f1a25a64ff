// Map::Parse against a plain field-by-field reading of the same bytes, on random and damaged
// map files and random sprite lists: the same verdict, the same grid and objects, and a
// refused file changing nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "content/map_writer.h"
#include "map/map.h"

namespace {

struct RefTile {
  uint8_t blocked;
  uint16_t reserved;
  std::vector<uint8_t> extra;
};
// Static and dynamic records share this type. A static record has no x2 and y2 in the file, so
// both stay 0 there; spriteIndex is -1 when the id is not in the sprite list.
struct RefObject {
  int16_t x, y, x2, y2, z;
  int32_t spriteIndex;
  std::string actionName;
  int32_t directionKey;
};
// The defaults matter: they are what a map that has parsed nothing yet must look like, and a
// refused file is compared with them.
struct RefMap {
  uint32_t headerValue = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<RefTile> tiles;
  std::vector<RefObject> statics;
  std::vector<RefObject> dynamics;
};

// Every field read on its own, each id looked up by scanning the list from its start.
class RefReader {
 public:
  // Keeps a reference, so the byte vector must outlive the reader.
  RefReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // Cannot wrap below zero, because the read methods check the remaining size before they advance
  // pos_.
  size_t Left() const { return bytes_.size() - pos_; }
  // Assembles the value from little-endian bytes, whatever the host's byte order: 34 12 gives
  // 0x1234, and FF FF read as int16_t gives -1. On too few bytes neither out nor the position
  // changes.
  template <typename T>
  bool Read(T& out) {
    if (Left() < sizeof(T)) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= uint64_t{bytes_[pos_ + i]} << (8 * i);
    out = static_cast<T>(v);
    pos_ += sizeof(T);
    return true;
  }
  // The field takes 33 bytes whatever the length of the name. A zero byte must be found inside it
  // before the assignment, which would otherwise read on past the field; bytes after the first
  // zero are ignored.
  bool Name(std::string& out) {
    if (Left() < 33) return false;
    const char* field = reinterpret_cast<const char*>(bytes_.data() + pos_);
    pos_ += 33;
    if (std::memchr(field, 0, 33) == nullptr) return false;
    out = field;
    return true;
  }
  bool Bytes(std::vector<uint8_t>& out, size_t count) {
    if (Left() < count) return false;
    out.assign(bytes_.begin() + static_cast<long>(pos_), bytes_.begin() + static_cast<long>(pos_ + count));
    pos_ += count;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

// The lowest position wins for a repeated id: looking up 7 in {7, 3, 7} gives 0.
int32_t FirstIndex(const std::vector<int32_t>& ids, int32_t id) {
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == id) return static_cast<int32_t>(i);
  }
  return -1;
}

// Returns nothing as soon as one field is missing or a name has no terminator. Bytes left over
// after the last dynamic record are not looked at, so they do not cause a refusal.
std::optional<RefMap> ReferenceParse(const std::vector<uint8_t>& bytes, const std::vector<int32_t>& ids) {
  if (bytes.size() < 3 || std::memcmp(bytes.data(), "MAP", 3) != 0) return std::nullopt;
  std::vector<uint8_t> rest(bytes.begin() + 3, bytes.end());
  RefReader in(rest);
  RefMap map;
  if (!in.Read(map.headerValue) || !in.Read(map.width) || !in.Read(map.height)) return std::nullopt;
  // Widened before multiplying, since 65535 * 65535 does not fit in an int.
  const uint64_t tiles = uint64_t{map.width} * map.height;
  // A tile takes at least 7 bytes: 1 for blocked, 2 for reserved, 4 for the extra size. Checking
  // this first refuses a huge grid before any tile is stored.
  if (tiles * 7 > in.Left()) return std::nullopt;
  for (uint64_t i = 0; i < tiles; ++i) {
    RefTile tile;
    uint32_t extraBytes = 0;
    if (!in.Read(tile.blocked) || !in.Read(tile.reserved) || !in.Read(extraBytes) ||
        !in.Bytes(tile.extra, extraBytes)) {
      return std::nullopt;
    }
    map.tiles.push_back(std::move(tile));
  }
  // Statics come first, then dynamics. A static record is 3 * 2 + 4 + 33 + 4 = 47 bytes, and a
  // dynamic one has two more 16-bit coordinates, which makes 51.
  for (const size_t recordBytes : {size_t{47}, size_t{51}}) {
    const bool dynamic = recordBytes == 51;
    int32_t count = 0;
    // A negative count is not an error: it means no records, and reading goes on behind it. The
    // test for count > 0 keeps it from turning into a huge unsigned number.
    if (!in.Read(count) || (count > 0 && uint64_t(count) * recordBytes > in.Left())) return std::nullopt;
    for (int32_t i = 0; i < count; ++i) {
      RefObject o{};
      int32_t spriteId = 0;
      const bool ok = dynamic ? in.Read(o.x) && in.Read(o.y) && in.Read(o.x2) && in.Read(o.y2) && in.Read(o.z)
                              : in.Read(o.x) && in.Read(o.y) && in.Read(o.z);
      if (!ok || !in.Read(spriteId) || !in.Name(o.actionName) || !in.Read(o.directionKey)) return std::nullopt;
      o.spriteIndex = FirstIndex(ids, spriteId);
      (dynamic ? map.dynamics : map.statics).push_back(o);
    }
  }
  return map;
}

// Produces a well-formed file; either side may be 0, which gives a grid without tiles.
MapFile RandomMapFile(std::mt19937& random, const std::vector<int32_t>& ids) {
  MapFile file;
  file.headerValue = random();
  file.width = static_cast<uint16_t>(random() % 9);
  file.height = static_cast<uint16_t>(random() % 9);
  file.tiles.resize(size_t{file.width} * file.height);
  for (MapFileTile& tile : file.tiles) {
    tile.blocked = static_cast<uint8_t>(random() % 3 == 0 ? random() : 0);
    tile.reserved = static_cast<uint16_t>(random());
    if (random() % 5 == 0) tile.extra.assign(1 + random() % 6, static_cast<uint8_t>(random()));
  }
  // About three in four objects use an id from the list, so both found and unknown sprites occur.
  auto spriteId = [&] {
    if (!ids.empty() && random() % 4 != 0) return ids[random() % ids.size()];
    return static_cast<int32_t>(random());
  };
  // At most 32 characters, which leaves room for the terminator in the 33-byte field.
  auto name = [&] { return std::string(random() % 34, static_cast<char>('a' + random() % 26)); };
  for (unsigned i = random() % 30; i > 0; --i) {
    file.statics.push_back({static_cast<int16_t>(random()), static_cast<int16_t>(random()),
                            static_cast<int16_t>(random()), spriteId(), name(), static_cast<int32_t>(random())});
  }
  for (unsigned i = random() % 30; i > 0; --i) {
    file.dynamics.push_back({static_cast<int16_t>(random()), static_cast<int16_t>(random()),
                             static_cast<int16_t>(random()), static_cast<int16_t>(random()),
                             static_cast<int16_t>(random()), spriteId(), name(), static_cast<int32_t>(random())});
  }
  return file;
}

// Damage of the kinds a broken or hostile file shows: cut short, bytes flipped, a count or
// size overwritten, a name's terminator removed.
void Damage(std::mt19937& random, std::vector<uint8_t>& bytes) {
  // Two of the six values fall to the default, so about a third of the files stay intact.
  switch (random() % 6) {
    case 0: bytes.resize(random() % (bytes.size() + 1)); break;
    case 1:
      for (unsigned i = 1 + random() % 4; i > 0 && !bytes.empty(); --i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
      break;
    case 2:
      if (bytes.size() >= 4) {
        // The last possible start is size - 4, so the four bytes written always fit.
        const size_t at = random() % (bytes.size() - 3);
        // Small values make counts that may still be plausible, while full-range ones are mostly
        // far too large or negative.
        const uint32_t value = random() % 2 == 0 ? random() : random() % 64;
        std::memcpy(bytes.data() + at, &value, 4);
      }
      break;
    case 3:
      for (uint8_t& byte : bytes) {
        if (byte == 0 && random() % 8 == 0) byte = 'z';
      }
      break;
    default: break;  // left whole
  }
}

// A failed ASSERT leaves only this function, not the calling test. Sizes are compared before
// elements, so the indexing below stays in range.
void ExpectSame(const Map& map, const RefMap& expected) {
  ASSERT_EQ(map.HeaderValue(), expected.headerValue);
  ASSERT_EQ(map.Width(), expected.width);
  ASSERT_EQ(map.Height(), expected.height);
  ASSERT_EQ(map.Tiles().size(), expected.height);
  for (size_t y = 0; y < map.Tiles().size(); ++y) {
    ASSERT_EQ(map.Tiles()[y].size(), expected.width);
    for (size_t x = 0; x < expected.width; ++x) {
      const Tile& tile = map.TileAt(x, y);
      // The reference holds its tiles row by row: in a grid 5 wide, (2, 1) is at index 7.
      const RefTile& want = expected.tiles[y * expected.width + x];
      ASSERT_EQ(tile.blocked, want.blocked);
      ASSERT_EQ(tile.reserved, want.reserved);
      ASSERT_EQ(tile.extraBytes, want.extra.size());
      // A tile without extra bytes must hold a null pointer, not an empty allocation.
      ASSERT_EQ(tile.extra != nullptr, !want.extra.empty());
      if (!want.extra.empty()) ASSERT_EQ(std::memcmp(tile.extra.get(), want.extra.data(), want.extra.size()), 0);
    }
  }
  // For a negative count in the file this expects 0, not the raw number.
  ASSERT_EQ(map.StaticCount(), static_cast<int32_t>(expected.statics.size()));
  ASSERT_EQ(map.StaticObjects().size(), expected.statics.size());
  for (size_t i = 0; i < expected.statics.size(); ++i) {
    const StaticObject& o = map.StaticObjects()[i];
    const RefObject& want = expected.statics[i];
    ASSERT_EQ(o.x, want.x);
    ASSERT_EQ(o.y, want.y);
    ASSERT_EQ(o.z, want.z);
    ASSERT_EQ(o.spriteIndex, want.spriteIndex);
    ASSERT_EQ(std::string(o.actionName), want.actionName);
    ASSERT_EQ(o.directionKey, want.directionKey);
  }
  ASSERT_EQ(map.Objects().size(), expected.dynamics.size());
  auto it = map.Objects().begin();
  for (const RefObject& want : expected.dynamics) {
    const DynamicObject& o = *it++;
    ASSERT_EQ(o.x, want.x);
    ASSERT_EQ(o.y, want.y);
    ASSERT_EQ(o.x2, want.x2);
    ASSERT_EQ(o.y2, want.y2);
    ASSERT_EQ(o.z, want.z);
    ASSERT_EQ(o.spriteIndex, want.spriteIndex);
    ASSERT_EQ(std::string(o.actionName), want.actionName);
    ASSERT_EQ(o.directionKey, want.directionKey);
    ASSERT_EQ(o.animation, nullptr);
  }
}

TEST(MapParseCompare, RandomAndDamagedFilesGiveTheReferenceResult) {
  // The fixed seed repeats the same sequence on every run, so a reported round can be reproduced.
  std::mt19937 random(1215);
  int accepted = 0;
  for (int round = 0; round < 600; ++round) {
    // Ids with duplicates (the first wins) and ids that share their low bits.
    std::vector<int32_t> ids;
    for (unsigned i = random() % 40; i > 0; --i) {
      const unsigned kind = random() % 3;
      ids.push_back(kind == 0 ? static_cast<int32_t>(random() % 8)
                    : kind == 1 ? static_cast<int32_t>((random() % 8) << 20) : static_cast<int32_t>(random()));
    }
    std::vector<uint8_t> bytes = EncodeMapFile(RandomMapFile(random, ids));
    Damage(random, bytes);

    Map map;
    // Appended in the order of ids, so that a position in the map's list equals the index
    // FirstIndex returns.
    for (const int32_t id : ids) {
      SpriteListEntry entry;
      entry.spriteId = id;
      map.Sprites().Append(std::move(entry));
    }
    const std::optional<RefMap> expected = ReferenceParse(bytes, ids);
    // A map that already holds a grid and objects, to see that a refused file keeps them.
    RefMap before;
    if (round % 2 == 0) {
      const std::vector<uint8_t> earlier = EncodeMapFile(RandomMapFile(random, ids));
      ASSERT_TRUE(map.Parse(earlier.data(), earlier.size()));
      before = *ReferenceParse(earlier, ids);
    }
    ASSERT_EQ(map.Parse(bytes.data(), bytes.size()), expected.has_value()) << "round " << round;
    if (expected) {
      ++accepted;
      // Parsing again appends the new dynamic objects to those already there.
      RefMap merged = *expected;
      // Header, grid and statics come from the new file alone. Only dynamics add up, older ones
      // first: 5 from before and 3 new ones give 8.
      merged.dynamics.insert(merged.dynamics.begin(), before.dynamics.begin(), before.dynamics.end());
      ExpectSame(map, merged);
    } else {
      ExpectSame(map, before);
    }
  }
  // Both verdicts must have been exercised.
  EXPECT_GT(accepted, 100);
  // At least 51 of the 600 files must have been refused.
  EXPECT_LT(accepted, 550);
}

}  // namespace
