// The map file decoder (map/map_file.h) in the tools' describing mode (content/map_reader.h):
// every kind of damage gives its message at the byte offset where the decoder stopped, what was
// read before it is kept, and the client's Map::Parse refuses exactly the files it reports as
// damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/byte_writer.h"
#include "content/map_reader.h"
#include "content/map_writer.h"
#include "map/map.h"

namespace {

// A 2 x 1 grid whose first tile has a 3-byte extra block, one static and one dynamic object.
// Offsets: header 3, tiles 11 (the second at 21), static count 28, its record 32, dynamic
// count 79, its record 83, end 134.
MapFile Sample() {
  MapFile map;
  map.headerValue = 0x01020304;
  map.width = 2;
  map.height = 1;
  map.tiles = {{1, 0x0203, {9, 8, 7}}, {0, 5, {}}};
  map.statics = {{1, 2, 3, 4, "stand", 5}};
  map.dynamics = {{6, 7, 8, 9, 10, 11, "walk", 12}};
  return map;
}

std::vector<uint8_t> SampleBytes() {
  std::vector<uint8_t> bytes = EncodeMapFile(Sample());
  EXPECT_EQ(bytes.size(), 134u);
  return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> WithI32(std::vector<uint8_t> bytes, size_t at, int32_t value) {
  std::vector<uint8_t> field;
  content::PutI32(field, value);
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

std::vector<uint8_t> WithBytes(std::vector<uint8_t> bytes, size_t at, size_t count, uint8_t value) {
  std::fill_n(bytes.begin() + static_cast<long>(at), count, value);
  return bytes;
}

bool ClientParses(const std::vector<uint8_t>& bytes) {
  Map map;
  return map.Parse(bytes.data(), bytes.size());
}

TEST(MapFileDecoder, AWholeFileIsDescribedWithItsTrailingBytes) {
  std::vector<uint8_t> bytes = SampleBytes();
  bytes.insert(bytes.end(), 5, 0xEE);
  MapFile map;
  MapFileReport report;
  ASSERT_TRUE(DecodeMapFile(bytes, map, report)) << report.error;
  EXPECT_EQ(report.trailingBytes, 5u);
  EXPECT_TRUE(report.error.empty());
  EXPECT_EQ(EncodeMapFile(map), EncodeMapFile(Sample()));
  EXPECT_TRUE(ClientParses(bytes));
}

TEST(MapFileDecoder, NegativeCountsHoldNoRecords) {
  MapFile empty = Sample();
  empty.statics.clear();
  empty.dynamics.clear();
  std::vector<uint8_t> bytes = WithI32(WithI32(EncodeMapFile(empty), 28, -1), 32, INT32_MIN);
  MapFile map;
  MapFileReport report;
  ASSERT_TRUE(DecodeMapFile(bytes, map, report)) << report.error;
  EXPECT_TRUE(map.statics.empty());
  EXPECT_TRUE(map.dynamics.empty());
  EXPECT_TRUE(ClientParses(bytes));
}

TEST(MapFileDecoder, EveryDamageIsNamedWhereTheDecoderStopped) {
  const std::vector<uint8_t> whole = SampleBytes();
  // The second tile's record cut after its first byte, behind a first tile whose extra block
  // takes the bytes the grid check counted on.
  MapFile bigExtra = Sample();
  bigExtra.tiles[0].extra.assign(10, 1);
  std::vector<uint8_t> cutRecord = Cut(EncodeMapFile(bigExtra), 11 + 17 + 2);
  cutRecord[11 + 17] = 0x07;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
    size_t offset;
  };
  const Case cases[] = {
      {"empty", {}, "no \"MAP\" magic", 0},
      {"short magic", Cut(whole, 2), "no \"MAP\" magic", 0},
      {"wrong magic", WithBytes(whole, 2, 1, 'Q'), "no \"MAP\" magic", 3},
      {"no header value", Cut(whole, 6), "the header ends early", 3},
      {"no height", Cut(whole, 9), "the header ends early", 9},
      {"grid", Cut(whole, 24), "the file is too short for its tile grid", 11},
      {"tile record", cutRecord, "a tile record ends early", 29},
      {"extra block", WithI32(whole, 14, 1000), "a tile's extra block runs past the end", 18},
      {"static count", Cut(whole, 30), "the static count is missing", 28},
      {"static records", WithI32(whole, 28, 3), "the static count 3 is more than the file holds", 32},
      {"huge static count", WithI32(whole, 28, INT32_MAX), "the static count 2147483647 is more than the file holds", 32},
      {"static name", WithBytes(whole, 42, 33, 'x'), "static object 0 has an action name without an end", 75},
      {"dynamic count", Cut(whole, 82), "the dynamic count is missing", 79},
      {"dynamic records", WithI32(whole, 79, 3), "the dynamic count 3 is more than the file holds", 83},
      {"dynamic name", WithBytes(whole, 97, 33, 'y'), "dynamic object 0 has an action name without an end", 130},
  };
  for (const Case& c : cases) {
    MapFile map;
    MapFileReport report;
    EXPECT_FALSE(DecodeMapFile(c.bytes, map, report)) << c.name;
    EXPECT_EQ(report.error, c.error) << c.name;
    EXPECT_EQ(report.errorOffset, c.offset) << c.name;
    EXPECT_FALSE(ClientParses(c.bytes)) << c.name;
  }
}

TEST(MapFileDecoder, WhatWasReadBeforeTheDamageIsKept) {
  const std::vector<uint8_t> whole = SampleBytes();
  MapFile map;
  MapFileReport report;

  // A header cut after the width: the header value and the width, no grid.
  ASSERT_FALSE(DecodeMapFile(Cut(whole, 9), map, report));
  EXPECT_EQ(map.headerValue, 0x01020304u);
  EXPECT_EQ(map.width, 2);
  EXPECT_EQ(map.height, 0);
  EXPECT_TRUE(map.tiles.empty());

  // A grid that does not fit: the whole header, no tiles.
  ASSERT_FALSE(DecodeMapFile(Cut(whole, 24), map, report));
  EXPECT_EQ(map.height, 1);
  EXPECT_TRUE(map.tiles.empty());

  // An extra block past the end: every tile of the grid, the damaged one without its block.
  ASSERT_FALSE(DecodeMapFile(WithI32(whole, 14, 1000), map, report));
  ASSERT_EQ(map.tiles.size(), 2u);
  EXPECT_EQ(map.tiles[0].blocked, 1);
  EXPECT_EQ(map.tiles[0].reserved, 0x0203);
  EXPECT_TRUE(map.tiles[0].extra.empty());
  EXPECT_EQ(map.tiles[1].reserved, 0);

  // A tile record cut short: the fields of it that are there.
  MapFile bigExtra = Sample();
  bigExtra.tiles[0].extra.assign(10, 1);
  std::vector<uint8_t> cutRecord = Cut(EncodeMapFile(bigExtra), 11 + 17 + 2);
  cutRecord[11 + 17] = 0x07;
  ASSERT_FALSE(DecodeMapFile(cutRecord, map, report));
  ASSERT_EQ(map.tiles.size(), 2u);
  EXPECT_EQ(map.tiles[0].extra.size(), 10u);
  EXPECT_EQ(map.tiles[1].blocked, 7);
  EXPECT_EQ(map.tiles[1].reserved, 0);

  // A damaged dynamic record: the grid and the static object, no dynamic one.
  ASSERT_FALSE(DecodeMapFile(WithBytes(whole, 97, 33, 'y'), map, report));
  EXPECT_EQ(map.tiles.size(), 2u);
  ASSERT_EQ(map.statics.size(), 1u);
  EXPECT_EQ(map.statics[0].actionName, "stand");
  EXPECT_EQ(map.statics[0].spriteId, 4);
  EXPECT_TRUE(map.dynamics.empty());
}

}  // namespace
